// The pages of the grammar languages: for every grammar a small source in its own language whose
// keyword, comment, string and number (those the language has) land in their categories, with
// every method and both formats; a string or comment of several lines keeps its markup on every
// line; one page line for every source line; valid XHTML.
#include "engine/Engine.h"
#include "grammar/GrammarLanguages.h"

#include "markup/tests/XhtmlCheck.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

namespace kavro {
namespace {

using kavro::testing::ReadFile;
using kavro::testing::TempDir;

struct Token {
    std::string Text; ///< as in the source; a token of several lines is marked on each of them
    THighlightItem Item;
};

struct GrammarCase {
    const char* Grammar;
    const char* Fixture; ///< in grammar/tests/fixtures/, named so that detection finds the grammar
    std::vector<Token> Tokens;
    /// Whether the name finds the grammar; a page's extension (".html") never does.
    bool FoundByName = true;
};

constexpr THighlightItem K = hiKeyword, C = hiComment, S = hiString, N = hiNumber;

const std::vector<GrammarCase>& Cases() {
    static const std::vector<GrammarCase> cases{
        {"bash", "bash.sh", {{"for", K}, {"# count down", C}, {"\"left: ", S}}},
        {"csharp",
         "csharp.cs",
         {{"class", K},
          {"// entry point", C},
          {"\"a<b\"", S},
          {"42", N},
          {"/* two\n       lines */", C}}},
        {"css",
         "css.css",
         {{"@media", K}, {"/* layout\n   rules */", C}, {"\"x&y\"", S}, {"12", N}}},
        {"elixir", "elixir.ex", {{"end", K}, {"# a module", C}, {"do: \"Hi \"", S}, {"42", N}}},
        {"go", "go.go", {{"func", K}, {"// sum adds", C}, {"`raw\nstring`", S}, {"42", N}}},
        {"haskell",
         "haskell.hs",
         {{"module", K},
          {"-- | entry", C},
          {"\"a<b\"", S},
          {"42", N},
          {"{- block\n   comment -}", C}}},
        {"html", "html.html", {{"<!-- page\n     notes -->", C}, {"note", S}}, false},
        {"json", "json.json", {{"// settings", C}, {"\"kavro\"", S}, {"42", N}, {"true", N}}},
        {"julia",
         "julia.jl",
         {{"function", K},
          {"# area", C},
          {"\"pi<4\"", S},
          {"3.14", N},
          {"#= block\n   comment =#", C}}},
        {"kotlin",
         "kotlin.kt",
         {{"fun", K}, {"// entry", C}, {"\"a<b\"", S}, {"42", N}, {"/* two\n   lines */", C}}},
        {"lua",
         "lua.lua",
         {{"local", K},
          {"-- greet", C},
          {"\"hi \"", S},
          {"42", N},
          {"--[[ long\n     comment ]]", C}}},
        {"make", "make.mk", {{"ifeq", K}, {"endif", K}, {"# build", C}}},
        {"markdown", "markdown.md", {{"    indented <code>", S}, {"more", S}}},
        {"nix",
         "nix.nix",
         {{"let", K}, {"# package", C}, {"\"a<b\"", S}, {"42", N}, {"/* two\n   lines */", C}}},
        {"objc", "objc.m", {{"#import", K}, {"// entry", C}, {"\"a<b\"", S}, {"42", N}}},
        {"ocaml",
         "ocaml.ml",
         {{"let", K}, {"(* a note *)", C}, {"\"big\"", S}, {"42", N}, {"(* two\n   lines *)", C}}},
        {"php",
         "php.php",
         {{"function", K}, {"// greet", C}, {"\"Hi \"", S}, {"42", N}, {"/* two\n   lines */", C}}},
        {"powershell",
         "powershell.ps1",
         {{"function", K},
          {"# count", C},
          {"\"a<b\"", S},
          {"42", N},
          {"<# block\n   comment #>", C}}},
        {"python",
         "python.py",
         {{"def", K},
          {"and", K},
          {"# entry", C},
          {"\"\"\"doc\n    lines\"\"\"", S},
          {"42", N},
          {"None", N}}},
        {"ruby",
         "ruby.rb",
         {{"def", K}, {"# greet", C}, {"\"Hi ", S}, {"42", N}, {"=begin\nblock\n=end", C}}},
        {"rust",
         "rust.rs",
         {{"fn", K},
          {"u32", K},
          {"// entry", C},
          {"\"a<b\"", S},
          {"42", N},
          {"/* two\n       lines */", C}}},
        {"scala",
         "scala.scala",
         {{"object", K}, {"// entry", C}, {"\"a<b\"", S}, {"42", N}, {"/* two\n   lines */", C}}},
        {"scss", "scss.scss", {{"@mixin", K}, {"// layout", C}}},
        {"toml", "toml.toml", {{"# settings", C}, {"\"kavro\"", S}, {"42", N}, {"true", N}}},
        {"tsx",
         "tsx.tsx",
         {{"const", K}, {"number", K}, {"// entry", C}, {"42", N}, {"/* two\n   lines */", C}}},
        {"typescript",
         "typescript.ts",
         {{"interface", K},
          {"// entry", C},
          {"\"a<b\"", S},
          {"42", N},
          {"/* two\n   lines */", C}}},
        {"yaml", "yaml.yaml", {{"# settings", C}, {"\"kavro\"", S}, {"42", N}, {"true", N}}},
        {"zig", "zig.zig", {{"pub", K}, {"// entry", C}, {"\"a<b\"", S}, {"42", N}}},
    };
    return cases;
}

std::string Escaped(std::string_view text) {
    std::string escaped;
    for (const char c : text) {
        if (c == '&')
            escaped += "&amp;";
        else if (c == '<')
            escaped += "&lt;";
        else if (c == '>')
            escaped += "&gt;";
        else
            escaped += c;
    }
    return escaped;
}

std::size_t Lines(std::string_view page) {
    std::size_t lines = 0;
    for (std::size_t at = page.find("\r\n"); at != std::string_view::npos;
         at = page.find("\r\n", at + 2))
        ++lines;
    return lines;
}

class GrammarPages : public ::testing::TestWithParam<GrammarCase> {
protected:
    void SetUp() override {
        ctx.ProgramDir = folder.Dir();
        ctx.StyleName = "Normal";
        folder.Write("styles/Normal.ini",
                     ReadFile(std::string(KAVRO_SOURCE_DIR) + "/data/styles/Normal.ini"));
    }

    TempDir folder;
    ConversionContext ctx;
    ConversionWorkspace work;
};

TEST_P(GrammarPages, PutEveryTokenInItsCategory) {
    const GrammarCase& c = GetParam();
    const std::string source =
        ReadFile(std::string(KAVRO_SOURCE_DIR) + "/grammar/tests/fixtures/" + c.Fixture);
    for (const THighlightMethod method : {hmHtmlTags, hmCssStyle, hmCssClass}) {
        for (const bool xhtml : {false, true}) {
            if (xhtml && method == hmHtmlTags) continue; // XHTML pages do not use tags
            SCOPED_TRACE("method " + std::to_string(method) + (xhtml ? " XHTML" : " HTML"));
            ctx.Options.HighlightMethod = method;
            ctx.Options.UseXhtml = xhtml;
            // Chosen by the grammar's name, whatever the language argument, and the same page
            // when the fixture's name finds the grammar.
            ctx.Grammar = c.Grammar;
            std::string page;
            ASSERT_EQ(ConvertText(ctx, work, source, c.Fixture, slText, page),
                      ConversionOutcome::Converted);
            ctx.Grammar.clear();
            std::string detected;
            EXPECT_EQ(ConvertText(ctx, work, source, c.Fixture, slAutodetect, detected),
                      c.FoundByName ? ConversionOutcome::Converted
                                    : ConversionOutcome::LanguageNotDetected);
            if (c.FoundByName) {
                EXPECT_EQ(detected, page);
            }
            ctx.Grammar = c.Grammar;
            ASSERT_EQ(ConvertText(ctx, work, source, c.Fixture, slText, page),
                      ConversionOutcome::Converted); // the markup of this page in the workspace

            const auto& markup = work.Markup.HighlightMarkup;
            std::set<std::string> opens;
            for (const THighlightItem item : {hiNormalText, K, C, S, N})
                opens.insert(markup[item].OpenTag);
            ASSERT_EQ(opens.size(), 5U) << "the style must tell the categories apart";
            for (const Token& token : c.Tokens) {
                // Every line of the token in the markup of its category, closed at the line's end.
                std::string_view rest = token.Text;
                for (;;) {
                    const std::string_view part = rest.substr(0, rest.find('\n'));
                    const std::string marked =
                        markup[token.Item].OpenTag + Escaped(part) + markup[token.Item].CloseTag;
                    EXPECT_NE(page.find(marked), std::string::npos)
                        << token.Text << " as " << token.Item << ": " << marked << "\n"
                        << page;
                    if (part.size() == rest.size()) break;
                    rest.remove_prefix(part.size() + 1);
                }
            }
            // One page line for every source line, as the text scanner writes them.
            ctx.Grammar.clear();
            std::string text;
            ASSERT_EQ(ConvertText(ctx, work, source, "x.txt", slText, text),
                      ConversionOutcome::Converted);
            EXPECT_EQ(Lines(page), Lines(text));
            if (xhtml) {
                EXPECT_EQ(test::XhtmlErrors(page), "");
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryGrammar, GrammarPages, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<GrammarCase>& row) {
                             return std::string(row.param.Grammar);
                         });

TEST(GrammarPagesTable, HoldsEveryGrammar) {
    std::set<std::string> listed;
    for (const GrammarCase& c : Cases())
        listed.insert(c.Grammar);
    for (const GrammarLanguage& language : GrammarLanguages())
        EXPECT_EQ(listed.count(std::string(language.Name)), 1U) << language.Name;
}

} // namespace
} // namespace kavro

namespace kavro {
namespace {

/// The lines of a page between its <pre> line and the closing line before </pre>.
std::string Body(const std::string& page) {
    const auto begin = page.find("\r\n", page.find("<pre")) + 2;
    return page.substr(begin, page.rfind("\r\n</pre>") - begin);
}

// A source many times the size of a piece is parsed in pieces that end where a top-level part
// begins: every copy of a block, a string of several lines in it, is highlighted as the block
// alone is, whatever piece it falls into.
TEST(GrammarPieces, ABigSourceIsHighlightedAsItsPartsAre) {
    TempDir folder;
    folder.Write("styles/Normal.ini",
                 ReadFile(std::string(KAVRO_SOURCE_DIR) + "/data/styles/Normal.ini"));
    ConversionContext ctx;
    ctx.ProgramDir = folder.Dir();
    ctx.StyleName = "Normal";
    ctx.Options.HighlightMethod = hmCssClass;
    ConversionWorkspace work;
    const std::string block = "def f(a):\n    \"\"\"one\n    two\"\"\"\n    return a + 1  # c\n\n";
    std::string one, many;
    ASSERT_EQ(ConvertText(ctx, work, block, "a.py", slAutodetect, one),
              ConversionOutcome::Converted);
    std::string source;
    const std::size_t copies = 9 * (std::size_t{1} << 20) / block.size();
    for (std::size_t i = 0; i < copies; ++i)
        source += block;
    ASSERT_EQ(ConvertText(ctx, work, source, "a.py", slAutodetect, many),
              ConversionOutcome::Converted);
    const std::string body = Body(one);
    const std::string bodies = Body(many);
    ASSERT_EQ(bodies.size(), body.size() * copies);
    for (std::size_t i = 0; i < copies; ++i)
        if (bodies.compare(i * body.size(), body.size(), body) != 0)
            FAIL() << "copy " << i << ":\n" << bodies.substr(i * body.size(), body.size());
}

} // namespace
} // namespace kavro
