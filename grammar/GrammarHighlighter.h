// Highlighting by a grammar: the source parsed by tree-sitter, its highlights query run over the
// tree, and the captures made into disjoint spans of the six highlight categories.
#pragma once

#include "GrammarLanguages.h"

#include "base/Types.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kavro {

/// Bytes [Begin, End) of the text highlighted, in the category Item.
struct HighlightSpan {
    std::uint32_t Begin;
    std::uint32_t End;
    THighlightItem Item;
    bool operator==(const HighlightSpan&) const = default;
};

/// The category of a capture name of a highlights query ("keyword.function" is a keyword): the
/// one table that maps them. `text` is the captured text, which decides an operator: one made of
/// letters ("and", "instanceof") is a keyword, any other normal text. nullopt: the name is no
/// highlight at all (a helper "_name", "spell", "conceal") and takes no part.
std::optional<THighlightItem> CategoryOfCapture(std::string_view name, std::string_view text = {});

/// What a highlight came to.
enum class HighlightOutcome {
    Highlighted, ///< the spans are complete
    Cancelled,   ///< the cancel flag stopped it; the spans are incomplete
    /// No spans: the grammar cannot be used (the library refused it), or its parse went on past
    /// ParseSecondsAtLeast + ParseSecondsPerMiB per MiB of the text and was given up.
    Unavailable,
};

/// The time a parse may take before it is given up: a grammar that loops.
inline constexpr double ParseSecondsAtLeast = 10;
inline constexpr double ParseSecondsPerMiB = 10;

/// A parser and a query cursor, kept from one text to the next on one thread. The compiled
/// grammars are shared by all threads.
class GrammarHighlighter {
public:
    GrammarHighlighter();
    ~GrammarHighlighter();
    GrammarHighlighter(const GrammarHighlighter&) = delete;
    GrammarHighlighter& operator=(const GrammarHighlighter&) = delete;

    /// Highlights `text` (at most 4 GiB) as `language`: `spans` gets the highlighted parts in
    /// order, disjoint, none of them normal text, neighbours of one category joined. A set
    /// `cancel` stops the parse and the query within a few milliseconds.
    ///
    /// `piece`, when given, says that the text is a piece of whole lines that more of the source
    /// follows: the piece is then highlighted only up to the start of the last part of the tree
    /// that begins a line in its second half (a top-level node of the tree: a definition, a
    /// statement, or the start of what the end of the piece cut short), set in `*piece`, so that
    /// what follows is parsed again with the next piece and no construct is cut in two. With
    /// no such node, `*piece` is the whole text.
    HighlightOutcome Highlight(const GrammarLanguage& language, std::string_view text,
                               const std::atomic<bool>* cancel, std::vector<HighlightSpan>& spans,
                               std::uint32_t* piece = nullptr);

    /// Highlight, but with `highlights` in place of the grammar's own query (the query rules'
    /// tests); `dropped`, when given, gets the patterns left out of it.
    HighlightOutcome HighlightWithQuery(const GrammarLanguage& language,
                                        std::string_view highlights, std::string_view text,
                                        std::vector<HighlightSpan>& spans,
                                        std::vector<std::string>* dropped = nullptr);

private:
    HighlightOutcome Run(const struct CompiledGrammar* grammar, std::string_view text,
                         const std::atomic<bool>* cancel, std::vector<HighlightSpan>& spans,
                         std::uint32_t* piece);

    struct State;
    std::unique_ptr<State> state_;
};

/// The top-level patterns of the highlights of `language` that the tree-sitter library's query
/// parser refuses (newer query syntax, a node type the grammar lacks), which are left out; each
/// as its text. Empty when all of them compile.
std::vector<std::string> DroppedHighlightPatterns(const GrammarLanguage& language);

} // namespace kavro
