// Highlighting by the grammars: the capture table, the predicates, the rules for captures that
// overlap, and the cancel.
#include "grammar/GrammarHighlighter.h"

#include <gtest/gtest.h>

#include <future>
#include <string>
#include <thread>

namespace kavro {
namespace {

TEST(CaptureCategories, OneTableMapsTheCaptureNames) {
    struct Case {
        const char* name;
        const char* text;
        std::optional<THighlightItem> item;
    };
    const Case cases[] = {
        {"comment", "", hiComment},
        {"comment.documentation", "", hiComment},
        {"string", "", hiString},
        {"string.special.symbol", "", hiString},
        {"string.regexp", "", hiString},
        {"escape", "", hiString},
        {"character", "", hiString},
        {"constant.character.escape", "", hiString},
        {"number", "", hiNumber},
        {"number.float", "", hiNumber},
        {"float", "", hiNumber},
        {"boolean", "", hiNumber},
        {"constant.builtin", "", hiNumber},
        {"constant", "", hiNormalText},
        {"keyword", "", hiKeyword},
        {"keyword.function", "", hiKeyword},
        {"conditional", "", hiKeyword},
        {"include", "", hiKeyword},
        {"preproc", "", hiKeyword},
        {"type.builtin", "", hiKeyword},
        {"type", "", hiNormalText},
        {"operator", "and", hiKeyword},
        {"operator", "instanceof", hiKeyword},
        {"operator", "+=", hiNormalText},
        {"keyword.operator", "=>", hiNormalText},
        {"keyword.operator", "not", hiKeyword},
        {"function.builtin", "", hiNormalText},
        {"variable.builtin", "", hiNormalText},
        {"punctuation.bracket", "", hiNormalText},
        {"text.literal", "", hiString},
        {"markup.raw.block", "", hiString},
        {"text.title", "", hiNormalText},
        {"keywords", "", hiNormalText}, // a name, not a first part
        {"none", "", hiNormalText},
        {"_name", "", std::nullopt},
        {"spell", "", std::nullopt},
        {"conceal", "", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CategoryOfCapture(c.name, c.text), c.item) << c.name << " " << c.text;
}

/// "[item]text" for every span of `text` as `grammar` highlights it.
std::string Marked(const char* grammar, std::string_view text) {
    const GrammarLanguage* language = FindGrammarLanguage(grammar);
    EXPECT_NE(language, nullptr) << grammar;
    if (language == nullptr) return {};
    GrammarHighlighter highlighter;
    std::vector<HighlightSpan> spans;
    EXPECT_EQ(highlighter.Highlight(*language, text, nullptr, spans),
              HighlightOutcome::Highlighted);
    std::string marked;
    for (std::size_t i = 0; i < spans.size(); ++i) {
        if (i > 0) {
            EXPECT_LE(spans[i - 1].End, spans[i].Begin) << "spans overlap or are out of order";
            EXPECT_FALSE(spans[i - 1].End == spans[i].Begin && spans[i - 1].Item == spans[i].Item)
                << "neighbours of one category are not joined";
        }
        // Appended piece by piece: g++ 12 takes a chain of + for an overlapping copy.
        marked.append("[").append(std::to_string(spans[i].Item)).append("]");
        marked.append(text.substr(spans[i].Begin, spans[i].End - spans[i].Begin)).append(" ");
    }
    return marked;
}

/// The spans as Marked writes them, of a query of our own over Python's tree.
std::string MarkedByQuery(std::string_view query, std::string_view text,
                          std::vector<std::string>* dropped = nullptr) {
    GrammarHighlighter highlighter;
    std::vector<HighlightSpan> spans;
    EXPECT_EQ(
        highlighter.HighlightWithQuery(*FindGrammarLanguage("python"), query, text, spans, dropped),
        HighlightOutcome::Highlighted)
        << query;
    std::string marked;
    for (const HighlightSpan& span : spans) {
        marked.append("[").append(std::to_string(span.Item)).append("]");
        marked.append(text.substr(span.Begin, span.End - span.Begin)).append(" ");
    }
    return marked;
}

TEST(GrammarHighlighter, PredicatesDecideWhetherAPatternApplies) {
    struct Case {
        const char* query;
        const char* text;
        const char* marked;
    };
    const Case cases[] = {
        {R"(((identifier) @keyword (#match? @keyword "^k")))", "k1 = j1\n", "[1]k1 "},
        {R"(((identifier) @keyword (#not-match? @keyword "^k")))", "k1 = j1\n", "[1]j1 "},
        {R"(((identifier) @keyword (#eq? @keyword "j1")))", "k1 = j1\n", "[1]j1 "},
        {R"(((identifier) @keyword (#not-eq? @keyword "j1")))", "k1 = j1\n", "[1]k1 "},
        {R"((assignment left: (identifier) @keyword right: (identifier) @_r (#eq? @keyword @_r)))",
         "a = a\nb = c\n", "[1]a "},
        {R"(((identifier) @keyword (#any-of? @keyword "b" "c")))", "a = b\nc = d\n", "[1]b [1]c "},
        {R"(((identifier) @keyword (#not-any-of? @keyword "b" "c")))", "a = b\nc = d\n",
         "[1]a [1]d "},
        // Predicates that say nothing about the text are passed over.
        {R"(((identifier) @keyword (#lua-match? @keyword "^x") (#set! priority 105)))", "a = b\n",
         "[1]a [1]b "},
        // A regular expression is searched for, not matched whole.
        {R"(((identifier) @keyword (#match? @keyword "b")))", "abc = d\n", "[1]abc "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MarkedByQuery(c.query, c.text), c.marked) << c.query;
}

TEST(GrammarHighlighter, CapturesOfOneNodeAndNestedCaptures) {
    // The earliest pattern wins for one node; a helper capture takes no part.
    EXPECT_EQ(MarkedByQuery("(identifier) @comment\n(identifier) @keyword", "a\n"), "[2]a ");
    EXPECT_EQ(MarkedByQuery("(identifier) @_x\n(identifier) @keyword", "a\n"), "[1]a ");
    // An inner capture highlights its part of the outer one, which goes on after it.
    EXPECT_EQ(MarkedByQuery("(assignment) @string\n(integer) @number", "a = 1 + b\n"),
              "[3]a =  [4]1 [3] + b ");
    // Normal text inside a highlight interrupts it.
    EXPECT_EQ(MarkedByQuery("(assignment) @string\n(integer) @variable", "a = 1\n"), "[3]a =  ");
}

TEST(GrammarHighlighter, APatternTheLibraryRefusesIsLeftOut) {
    std::vector<std::string> dropped;
    EXPECT_EQ(MarkedByQuery("(integer) @number\n(no_such_node) @keyword\n[\"=\" (bad\n"
                            "(identifier) @keyword",
                            "a = 1\n", &dropped),
              "[4]1 "); // an unclosed pattern takes the rest of the text with it
    EXPECT_EQ(dropped, (std::vector<std::string>{"(no_such_node) @keyword",
                                                 "[\"=\" (bad\n(identifier) @keyword"}));
}

TEST(GrammarHighlighter, OverlapsResolveAsTreeSittersHighlighterDoes) {
    // Inside a string the interpolated name is its own, normal text; the string goes on after it.
    EXPECT_EQ(Marked("python", "f\"a{x}b\"\n"), "[3]f\"a [3]b\" ");
    // Of two patterns for one node the first wins: Elixir's queries take a call's name for a
    // function before they list "def" among the keywords.
    EXPECT_EQ(Marked("elixir", "def f, do: 1\n"), "[3]do:  [4]1 ");
    // A comment of several lines is one span; the page writer splits it at the line ends.
    EXPECT_EQ(Marked("rust", "/* a\n b */ 1\n"), "[2]/* a\n b */ [4]1 ");
}

TEST(GrammarHighlighter, EveryGrammarLoadsAndKeepsItsPatterns) {
    for (const GrammarLanguage& language : GrammarLanguages()) {
        GrammarHighlighter highlighter;
        std::vector<HighlightSpan> spans;
        EXPECT_EQ(highlighter.Highlight(language, "x\n", nullptr, spans),
                  HighlightOutcome::Highlighted)
            << language.Name;
        // The library reads every pattern of the pinned queries; a new version that needs newer
        // query syntax shows here, with the patterns it would lose.
        for (const std::string& dropped : DroppedHighlightPatterns(language))
            ADD_FAILURE() << language.Name << " loses " << dropped;
    }
}

TEST(GrammarHighlighter, ACancelStopsTheParse) {
    const GrammarLanguage& python = *FindGrammarLanguage("python");
    GrammarHighlighter highlighter;
    std::vector<HighlightSpan> spans;
    std::atomic<bool> cancel{true};
    EXPECT_EQ(highlighter.Highlight(python, "x = 1\n", &cancel, spans),
              HighlightOutcome::Cancelled);

    // Set while a parse of some seconds runs: the parse stops (the wait is a guard against a
    // hang, not a measurement), and the highlighter works on afterwards.
    std::string big;
    while (big.size() < (std::size_t{64} << 20))
        big += "def f(a, b):\n    return [a + 1, \"s\", b] # c\n";
    cancel = false;
    auto run = std::async(std::launch::async, [&] {
        std::vector<HighlightSpan> own;
        return highlighter.Highlight(python, big, &cancel, own);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    cancel = true;
    ASSERT_EQ(run.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_EQ(run.get(), HighlightOutcome::Cancelled);
    cancel = false;
    EXPECT_EQ(highlighter.Highlight(python, "x = 1\n", &cancel, spans),
              HighlightOutcome::Highlighted);
    EXPECT_EQ(spans.size(), 1U);
}

} // namespace
} // namespace kavro
