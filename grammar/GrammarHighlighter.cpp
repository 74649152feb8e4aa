// The highlights query of a grammar run over the tree tree-sitter parses, its captures made into
// disjoint spans by the rules of tree-sitter's own highlighter.
#include "GrammarHighlighter.h"

#include "GrammarSources.h"

#include <re2/re2.h>
#include <tree_sitter/api.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <mutex>
#include <string>

namespace kavro {
namespace {

// ---- Capture names -------------------------------------------------------------------------

enum class CaptureKind : std::uint8_t {
    Ignored,  ///< no highlight: takes no part
    Item,     ///< the row's category
    Operator, ///< a keyword when the text is a word, else normal text
};

struct CaptureRow {
    std::string_view Name; ///< the name, or the first parts of it ("keyword" for "keyword.return")
    CaptureKind Kind;
    THighlightItem Item;
};

// The one table from capture names to categories; the first row whose name is the capture's name
// or its first parts decides, and a name no row has is normal text.
constexpr std::array<CaptureRow, 33> CaptureRows{{
    {"spell", CaptureKind::Ignored, hiNormalText},
    {"nospell", CaptureKind::Ignored, hiNormalText},
    {"conceal", CaptureKind::Ignored, hiNormalText},
    {"comment", CaptureKind::Item, hiComment},
    {"string", CaptureKind::Item, hiString},
    {"character", CaptureKind::Item, hiString},
    {"constant.character", CaptureKind::Item, hiString},
    {"escape", CaptureKind::Item, hiString},
    {"regex", CaptureKind::Item, hiString},
    {"regexp", CaptureKind::Item, hiString},
    {"text.literal", CaptureKind::Item, hiString}, // literal text: a code block of Markdown
    {"markup.raw", CaptureKind::Item, hiString},
    {"number", CaptureKind::Item, hiNumber},
    {"float", CaptureKind::Item, hiNumber},
    {"boolean", CaptureKind::Item, hiNumber},
    {"constant.builtin", CaptureKind::Item, hiNumber},
    {"keyword.operator", CaptureKind::Operator, hiKeyword},
    {"keyword", CaptureKind::Item, hiKeyword},
    {"conditional", CaptureKind::Item, hiKeyword},
    {"repeat", CaptureKind::Item, hiKeyword},
    {"exception", CaptureKind::Item, hiKeyword},
    {"include", CaptureKind::Item, hiKeyword},
    {"import", CaptureKind::Item, hiKeyword},
    {"preproc", CaptureKind::Item, hiKeyword},
    {"define", CaptureKind::Item, hiKeyword},
    {"storageclass", CaptureKind::Item, hiKeyword},
    {"type.qualifier", CaptureKind::Item, hiKeyword},
    {"type.builtin", CaptureKind::Item, hiKeyword},
    {"function.macro.builtin", CaptureKind::Item, hiNormalText},
    {"operator", CaptureKind::Operator, hiKeyword},
    {"none", CaptureKind::Item, hiNormalText},
    {"text", CaptureKind::Item, hiNormalText},
    {"variable", CaptureKind::Item, hiNormalText},
}};

const CaptureRow* RowOfCapture(std::string_view name) {
    for (const CaptureRow& row : CaptureRows)
        if (name.starts_with(row.Name) &&
            (name.size() == row.Name.size() || name[row.Name.size()] == '.'))
            return &row;
    return nullptr;
}

bool IsWord(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    });
}

struct CaptureClass {
    CaptureKind Kind = CaptureKind::Item;
    THighlightItem Item = hiNormalText;
};

CaptureClass ClassOfCapture(std::string_view name) {
    if (name.starts_with('_')) return {CaptureKind::Ignored, hiNormalText};
    if (const CaptureRow* row = RowOfCapture(name)) return {row->Kind, row->Item};
    return {};
}

THighlightItem ItemOf(const CaptureClass& capture, std::string_view text) {
    if (capture.Kind == CaptureKind::Operator) return IsWord(text) ? hiKeyword : hiNormalText;
    return capture.Item;
}

// ---- The query, pattern by pattern ---------------------------------------------------------

/// The top-level patterns of a query's text, each with its captures and quantifiers after it.
std::vector<std::string_view> TopLevelPatterns(std::string_view text) {
    std::vector<std::string_view> patterns;
    std::size_t i = 0;
    const auto skipString = [&] {
        for (++i; i < text.size() && text[i] != '"'; ++i)
            if (text[i] == '\\') ++i;
        ++i;
    };
    const auto skipBlanks = [&] {
        while (i < text.size()) {
            if (text[i] == ';') {
                while (i < text.size() && text[i] != '\n')
                    ++i;
            } else if (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r') {
                ++i;
            } else {
                break;
            }
        }
    };
    for (;;) {
        skipBlanks();
        if (i >= text.size()) break;
        const std::size_t begin = i;
        int depth = 0;
        do {
            const char c = text[i];
            if (c == '"') {
                skipString();
                continue;
            }
            if (c == ';') {
                while (i < text.size() && text[i] != '\n')
                    ++i;
                continue;
            }
            if (c == '(' || c == '[') ++depth;
            if (c == ')' || c == ']') --depth;
            ++i;
        } while (i < text.size() && depth > 0);
        // A bare node or string is one item; then its quantifier and its captures.
        for (;;) {
            const std::size_t save = i;
            skipBlanks();
            if (i < text.size() && (text[i] == '*' || text[i] == '+' || text[i] == '?')) {
                ++i;
            } else if (i < text.size() && text[i] == '@') {
                while (i < text.size() && text[i] != ' ' && text[i] != '\t' && text[i] != '\n' &&
                       text[i] != '\r' && text[i] != ')' && text[i] != ']')
                    ++i;
            } else {
                i = save;
                break;
            }
        }
        patterns.push_back(text.substr(begin, std::min(i, text.size()) - begin));
    }
    return patterns;
}

TSQuery* NewQuery(const TSLanguage* language, std::string_view text) {
    std::uint32_t errorOffset = 0;
    TSQueryError error = TSQueryErrorNone;
    return ts_query_new(language, text.data(), static_cast<std::uint32_t>(text.size()),
                        &errorOffset, &error);
}

/// A text predicate of one pattern.
struct Predicate {
    enum Kind : std::uint8_t { Eq, Match, AnyOf };
    Kind Type = Eq;
    bool Negated = false;
    std::uint32_t Capture = 0;
    std::optional<std::uint32_t> OtherCapture; ///< #eq? @a @b
    std::string Value;                         ///< #eq? @a "text"
    std::vector<std::string> Values;           ///< #any-of?
    std::shared_ptr<const RE2> Regex;          ///< #match?
};

} // namespace

/// A grammar ready to highlight: its language, its query and what the query's ids mean.
struct CompiledGrammar {
    const TSLanguage* Language = nullptr;
    TSQuery* Query = nullptr;
    std::vector<CaptureClass> Captures;             ///< by capture id
    std::vector<std::vector<Predicate>> Predicates; ///< by pattern index
    std::vector<std::string> Dropped;

    ~CompiledGrammar() {
        if (Query != nullptr) ts_query_delete(Query);
    }
};

namespace {

/// The predicates of every pattern that the highlights use: #eq?, #match?, #any-of? and their
/// not- forms. Others (#set!, #is-not?, #lua-match? and the like) say nothing about the text and
/// are passed over, as tree-sitter's own highlighter passes over those it does not know.
void ReadPredicates(CompiledGrammar& g) {
    const std::uint32_t patterns = ts_query_pattern_count(g.Query);
    g.Predicates.resize(patterns);
    for (std::uint32_t p = 0; p < patterns; ++p) {
        std::uint32_t count = 0;
        const TSQueryPredicateStep* steps = ts_query_predicates_for_pattern(g.Query, p, &count);
        std::uint32_t i = 0;
        while (i < count) {
            std::uint32_t end = i;
            while (end < count && steps[end].type != TSQueryPredicateStepTypeDone)
                ++end;
            const auto string = [&](const TSQueryPredicateStep& step) {
                std::uint32_t length = 0;
                const char* s = ts_query_string_value_for_id(g.Query, step.value_id, &length);
                return std::string_view(s, length);
            };
            if (end - i >= 3 && steps[i].type == TSQueryPredicateStepTypeString &&
                steps[i + 1].type == TSQueryPredicateStepTypeCapture) {
                std::string_view name = string(steps[i]);
                Predicate predicate;
                predicate.Negated = name.starts_with("not-");
                if (predicate.Negated) name.remove_prefix(4);
                predicate.Capture = steps[i + 1].value_id;
                bool known = true;
                if (name == "eq?") {
                    predicate.Type = Predicate::Eq;
                    if (steps[i + 2].type == TSQueryPredicateStepTypeCapture)
                        predicate.OtherCapture = steps[i + 2].value_id;
                    else
                        predicate.Value = string(steps[i + 2]);
                } else if (name == "match?" &&
                           steps[i + 2].type == TSQueryPredicateStepTypeString) {
                    predicate.Type = Predicate::Match;
                    RE2::Options options;
                    options.set_log_errors(false);
                    const std::string_view pattern = string(steps[i + 2]);
                    predicate.Regex = std::make_shared<const RE2>(
                        re2::StringPiece(pattern.data(), pattern.size()), options);
                    known = predicate.Regex->ok(); // a pattern RE2 refuses: passed over
                } else if (name == "any-of?") {
                    predicate.Type = Predicate::AnyOf;
                    for (std::uint32_t v = i + 2; v < end; ++v)
                        if (steps[v].type == TSQueryPredicateStepTypeString)
                            predicate.Values.emplace_back(string(steps[v]));
                } else {
                    known = false;
                }
                if (known) g.Predicates[p].push_back(std::move(predicate));
            }
            i = end + 1;
        }
    }
}

std::unique_ptr<CompiledGrammar> Compile(const TSLanguage* language, std::string_view highlights) {
    auto g = std::make_unique<CompiledGrammar>();
    g->Language = language;
    if (g->Language == nullptr) return g;
    const std::uint32_t version = ts_language_version(g->Language);
    if (version < TREE_SITTER_MIN_COMPATIBLE_LANGUAGE_VERSION ||
        version > TREE_SITTER_LANGUAGE_VERSION) {
        g->Language = nullptr;
        return g;
    }
    g->Query = NewQuery(g->Language, highlights);
    if (g->Query == nullptr) {
        // Some pattern needs query syntax newer than the library's, or names a node the grammar
        // lacks: every top-level pattern the library refuses on its own is left out, and the
        // others are kept in their order.
        std::string kept;
        for (const std::string_view pattern : TopLevelPatterns(highlights)) {
            if (TSQuery* alone = NewQuery(g->Language, pattern)) {
                ts_query_delete(alone);
                kept.append(pattern).append("\n");
            } else {
                g->Dropped.emplace_back(pattern);
            }
        }
        g->Query = NewQuery(g->Language, kept);
        if (g->Query == nullptr) return g;
    }
    const std::uint32_t captures = ts_query_capture_count(g->Query);
    for (std::uint32_t c = 0; c < captures; ++c) {
        std::uint32_t length = 0;
        const char* name = ts_query_capture_name_for_id(g->Query, c, &length);
        g->Captures.push_back(ClassOfCapture(std::string_view(name, length)));
    }
    ReadPredicates(*g);
    return g;
}

/// The compiled grammar of `language`, compiled once for all threads; nullptr for a language not
/// of the table.
const CompiledGrammar* CompiledOf(const GrammarLanguage& language) {
    static std::array<std::once_flag, GeneratedGrammarLanguages.size()> once;
    static std::array<std::unique_ptr<CompiledGrammar>, GeneratedGrammarLanguages.size()> compiled;
    const auto table = GrammarLanguages();
    if (table.empty() || &language < table.data() || &language >= table.data() + table.size())
        return nullptr;
    const auto index = static_cast<std::size_t>(&language - table.data());
    std::call_once(once[index], [index] {
        const GrammarSource& source = GeneratedGrammarSources[index];
        compiled[index] = Compile(source.Language(), source.Highlights);
    });
    return compiled[index].get();
}

std::string_view TextOf(std::string_view text, TSNode node) {
    const std::uint32_t begin =
        std::min<std::uint32_t>(ts_node_start_byte(node), static_cast<std::uint32_t>(text.size()));
    const std::uint32_t end =
        std::min<std::uint32_t>(ts_node_end_byte(node), static_cast<std::uint32_t>(text.size()));
    return text.substr(begin, end > begin ? end - begin : 0);
}

bool Holds(const Predicate& p, const TSQueryMatch& match, std::string_view text) {
    bool any = false;
    for (std::uint16_t i = 0; i < match.capture_count; ++i) {
        if (match.captures[i].index != p.Capture) continue;
        any = true;
        const std::string_view value = TextOf(text, match.captures[i].node);
        bool result = false;
        switch (p.Type) {
        case Predicate::Eq:
            if (p.OtherCapture) {
                for (std::uint16_t j = 0; j < match.capture_count; ++j)
                    if (match.captures[j].index == *p.OtherCapture)
                        result = result || TextOf(text, match.captures[j].node) == value;
            } else {
                result = value == p.Value;
            }
            break;
        case Predicate::Match:
            result = RE2::PartialMatch(re2::StringPiece(value.data(), value.size()), *p.Regex);
            break;
        case Predicate::AnyOf:
            result = std::find(p.Values.begin(), p.Values.end(), value) != p.Values.end();
            break;
        }
        if (result == p.Negated) return false; // every node of a quantified capture must pass
    }
    return any || p.Negated;
}

bool MatchHolds(const CompiledGrammar& g, const TSQueryMatch& match, std::string_view text) {
    for (const Predicate& p : g.Predicates[match.pattern_index])
        if (!Holds(p, match, text)) return false;
    return true;
}

struct Capture {
    std::uint32_t Begin;
    std::uint32_t End;
    std::uint32_t Pattern;
    THighlightItem Item;
};

void Emit(std::vector<HighlightSpan>& spans, std::uint32_t begin, std::uint32_t end,
          THighlightItem item) {
    if (end <= begin || item == hiNormalText) return;
    if (!spans.empty() && spans.back().End == begin && spans.back().Item == item)
        spans.back().End = end;
    else
        spans.push_back({begin, end, item});
}

/// The captures made into disjoint spans, by the rules of tree-sitter's own highlighter: of the
/// captures of one node (one range), the one of the earliest pattern wins and the others are
/// passed over; a capture inside another one's range highlights its part of it, the outer one
/// going on after it (a stack of open highlights, the innermost in force).
void Resolve(std::vector<Capture>& captures, std::vector<HighlightSpan>& spans) {
    const auto before = [](const Capture& a, const Capture& b) {
        if (a.Begin != b.Begin) return a.Begin < b.Begin;
        if (a.End != b.End) return a.End > b.End;
        return a.Pattern < b.Pattern;
    };
    if (!std::is_sorted(captures.begin(), captures.end(), before))
        std::stable_sort(captures.begin(), captures.end(), before);
    struct Open {
        std::uint32_t End;
        THighlightItem Item;
    };
    std::vector<Open> open;
    std::uint32_t pos = 0;
    std::uint32_t lastBegin = 1, lastEnd = 0; // no range yet
    const auto inForce = [&open] { return open.empty() ? hiNormalText : open.back().Item; };
    for (const Capture& c : captures) {
        if (c.Begin == lastBegin && c.End == lastEnd) continue;
        lastBegin = c.Begin;
        lastEnd = c.End;
        while (!open.empty() && open.back().End <= c.Begin) {
            Emit(spans, pos, open.back().End, open.back().Item);
            pos = std::max(pos, open.back().End);
            open.pop_back();
        }
        Emit(spans, pos, c.Begin, inForce());
        pos = std::max(pos, c.Begin);
        std::uint32_t end = c.End;
        if (!open.empty()) end = std::min(end, open.back().End);
        if (end <= c.Begin) continue;
        open.push_back({end, c.Item});
    }
    while (!open.empty()) {
        Emit(spans, pos, open.back().End, open.back().Item);
        pos = std::max(pos, open.back().End);
        open.pop_back();
    }
}

bool IsSet(const std::atomic<bool>* flag) {
    return flag != nullptr && flag->load(std::memory_order_relaxed);
}

} // namespace

std::optional<THighlightItem> CategoryOfCapture(std::string_view name, std::string_view text) {
    const CaptureClass capture = ClassOfCapture(name);
    if (capture.Kind == CaptureKind::Ignored) return std::nullopt;
    return ItemOf(capture, text);
}

struct GrammarHighlighter::State {
    TSParser* Parser = ts_parser_new();
    TSQueryCursor* Cursor = ts_query_cursor_new();
    std::vector<Capture> Captures;
    ~State() {
        ts_query_cursor_delete(Cursor);
        ts_parser_delete(Parser);
    }
};

GrammarHighlighter::GrammarHighlighter() : state_(std::make_unique<State>()) {}
GrammarHighlighter::~GrammarHighlighter() = default;

HighlightOutcome GrammarHighlighter::Highlight(const GrammarLanguage& language,
                                               std::string_view text,
                                               const std::atomic<bool>* cancel,
                                               std::vector<HighlightSpan>& spans,
                                               std::uint32_t* piece) {
    return Run(CompiledOf(language), text, cancel, spans, piece);
}

HighlightOutcome GrammarHighlighter::HighlightWithQuery(const GrammarLanguage& language,
                                                        std::string_view highlights,
                                                        std::string_view text,
                                                        std::vector<HighlightSpan>& spans,
                                                        std::vector<std::string>* dropped) {
    const CompiledGrammar* own = CompiledOf(language);
    const auto g = Compile(own != nullptr ? own->Language : nullptr, highlights);
    if (dropped != nullptr) *dropped = g->Dropped;
    return Run(g.get(), text, nullptr, spans, nullptr);
}

HighlightOutcome GrammarHighlighter::Run(const CompiledGrammar* g, std::string_view text,
                                         const std::atomic<bool>* cancel,
                                         std::vector<HighlightSpan>& spans, std::uint32_t* piece) {
    spans.clear();
    if (piece != nullptr) *piece = static_cast<std::uint32_t>(text.size());
    if (g == nullptr || g->Language == nullptr || g->Query == nullptr)
        return HighlightOutcome::Unavailable;
    if (text.size() > UINT32_MAX) return HighlightOutcome::Unavailable;
    TSParser* parser = state_->Parser;
    if (!ts_parser_set_language(parser, g->Language)) return HighlightOutcome::Unavailable;
    // The parse stops at its timeout and goes on where it stopped when called again, so the
    // cancel flag is looked at every few milliseconds, however long the parse. A parse that
    // takes longer than ParseSecondsAtLeast plus ParseSecondsPerMiB for every MiB of the text (a
    // grammar gone round in circles: at well under a tenth of the slowest grammar's speed) is
    // given up, and the text has no highlights.
    ts_parser_set_timeout_micros(parser, 5000);
    const auto deadline =
        std::chrono::steady_clock::now() +
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(ParseSecondsAtLeast +
                                          ParseSecondsPerMiB * static_cast<double>(text.size()) /
                                              (1024.0 * 1024.0)));
    TSTree* tree = nullptr;
    while (tree == nullptr) {
        if (IsSet(cancel)) {
            ts_parser_reset(parser);
            return HighlightOutcome::Cancelled;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            ts_parser_reset(parser);
            return HighlightOutcome::Unavailable;
        }
        tree = ts_parser_parse_string(parser, nullptr, text.data(),
                                      static_cast<std::uint32_t>(text.size()));
    }
    const TSNode root = ts_tree_root_node(tree);
    std::uint32_t limit = static_cast<std::uint32_t>(text.size());
    if (piece != nullptr) {
        for (std::uint32_t i = ts_node_child_count(root); i-- > 0;) {
            const std::uint32_t begin = ts_node_start_byte(ts_node_child(root, i));
            if (begin <= text.size() / 2 || begin > text.size()) break;
            if (text[begin - 1] == '\n') {
                limit = begin;
                break;
            }
        }
        *piece = limit;
    }
    std::vector<Capture>& captures = state_->Captures;
    captures.clear();
    TSQueryCursor* cursor = state_->Cursor;
    ts_query_cursor_set_byte_range(cursor, 0, limit);
    ts_query_cursor_exec(cursor, g->Query, root);
    TSQueryMatch match;
    std::uint32_t captureIndex = 0;
    std::uint32_t held = UINT32_MAX; // the id of the last match whose predicates held
    std::uint32_t seen = 0;
    bool cancelled = false;
    while (ts_query_cursor_next_capture(cursor, &match, &captureIndex)) {
        if ((++seen & 1023U) == 0 && IsSet(cancel)) {
            cancelled = true;
            break;
        }
        if (match.id != held) {
            if (!MatchHolds(*g, match, text)) {
                ts_query_cursor_remove_match(cursor, match.id);
                continue;
            }
            held = match.id;
        }
        const TSQueryCapture& capture = match.captures[captureIndex];
        const CaptureClass& kind = g->Captures[capture.index];
        if (kind.Kind == CaptureKind::Ignored) continue;
        const std::uint32_t begin = ts_node_start_byte(capture.node);
        const std::uint32_t end = ts_node_end_byte(capture.node);
        if (end <= begin || begin >= limit) continue;
        captures.push_back({begin, std::min(end, limit), match.pattern_index,
                            ItemOf(kind, text.substr(begin, end - begin))});
    }
    ts_tree_delete(tree);
    if (cancelled) return HighlightOutcome::Cancelled;
    Resolve(captures, spans);
    if (captures.capacity() > (std::size_t{1} << 20)) std::vector<Capture>().swap(captures);
    return HighlightOutcome::Highlighted;
}

std::vector<std::string> DroppedHighlightPatterns(const GrammarLanguage& language) {
    const CompiledGrammar* g = CompiledOf(language);
    return g == nullptr ? std::vector<std::string>{} : g->Dropped;
}

} // namespace kavro
