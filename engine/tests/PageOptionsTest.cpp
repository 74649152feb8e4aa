// Line numbers, tab stops and fragments: the lines the scanners write with each, the same bytes
// from every entry point, and pages that stay valid XHTML and balanced HTML in every combination.
#include "engine/Engine.h"

#include "markup/tests/XhtmlCheck.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <cctype>
#include <vector>

namespace kavro {
namespace {

using kavro::testing::ReadFile;
using kavro::testing::TempDir;

// Converts small sources with line numbers, tab stops, fragments, methods and formats set in turn,
// and compares the pages with markup written out by hand. The fixture holds one ConversionContext:
// a test sets its options, Page runs ConvertText, and Body cuts out the lines inside the pre
// element, which works only for a whole page with class names. Options stay set from one case to
// the next, so a loop or block must set again what it depends on. The later tests compare
// ConvertFile with ConvertText byte for byte and check that the tags nest, using a sample source
// from the data folder.
std::string Example(const std::string& name) {
    return ReadFile(std::string(KAVRO_SOURCE_DIR) + "/data/examples/" + name);
}

/// A style with markup for every category: "n" "k" "c" "s" "d" "a" as the class names show.
THTMLStyles MarkedStyle() {
    // All other fields stay zero, so bold is the single trait of each category: a class span, a
    // style span or a plain b element, depending on the method.
    THTMLStyles style{};
    for (THTMLStyle& s : style)
        s.FontStyleB = true;
    return style;
}

// GoogleTest makes a new fixture for each test, so options and the temporary folder do not carry
// over between tests. The workspace is reused by all Page calls within one test.
class PageOptionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The tests that set StyleName write styles/Dark.ini under this same folder first.
        ctx.ProgramDir = folder.Dir();
        // The position of a name decides its category: the expected pages show "k" around begin,
        // "c" around comments, "s" around strings and "a" around assembler blocks.
        ctx.Options.HighlightClassNames = {"n", "k", "c", "s", "d", "a"};
    }

    /// The page of `source`, with the marked style.
    std::string Page(std::string_view source, TSourceLanguage lang) {
        std::string page;
        const THTMLStyles style = MarkedStyle();
        // EXPECT and not ASSERT, because a fatal assertion can only stand in a function that
        // returns void. After a failure the page is still returned, and the caller goes on to
        // compare it.
        EXPECT_EQ(ConvertText(ctx, work, source, "t", lang, page, &style),
                  ConversionOutcome::Converted);
        return page;
    }

    /// The page's lines inside <pre>, without the normal text's markup around them.
    std::string Body(std::string_view source, TSourceLanguage lang) {
        const std::string page = Page(source, lang);
        const std::string open = "<pre><span class=\"n\">";
        const auto from = page.find(open);
        const auto to = page.rfind("</span>\r\n</pre>");
        // A page without the expected frame comes back as a message, so the caller's comparison
        // fails and prints the whole page.
        if (from == std::string::npos || to == std::string::npos) return "no body in: " + page;
        std::string body = page.substr(from + open.size(), to - from - open.size());
        if (body.starts_with("\r\n")) body.erase(0, 2); // the line end of a head without numbers
        return body;
    }

    TempDir folder;
    ConversionContext ctx;
    ConversionWorkspace work;
};

std::string Number(int n) {
    // The number is right-aligned in four columns and followed by one space: 7 becomes three
    // spaces, "7" and a space, while 10000 gets no padding. The size is tested first because 4 - 5
    // would wrap round to a huge unsigned count.
    const std::string digits = std::to_string(n);
    return "<span id=\"L" + digits + "\" class=\"CisloRadku\" aria-hidden=\"true\">" +
           std::string(digits.size() < 4 ? 4 - digits.size() : 0, ' ') + digits + " </span>";
}

// Open spans are closed after the line end and opened again behind the next number, so a number
// never takes on the look of a comment or string that runs across it.
TEST_F(PageOptionsTest, EveryLineBeginsWithItsNumberInTheNormalTextAlone) {
    ctx.Options.LineNumbers = true;
    const struct {
        const char* what;
        TSourceLanguage lang;
        std::string source;
        std::string body;
    } cases[] = {
        {"plain lines, an empty one among them", slText, "a\n\nb\n",
         Number(1) + "a\r\n" + Number(2) + "\r\n" + Number(3) + "b\r\n"},
        {"a last line without its line end", slText, "a\nb",
         Number(1) + "a\r\n" + Number(2) + "b\r\n"},
        {"a comment open across lines is closed and opened again", slPascal, "{ a\nb }\n",
         Number(1) + "<span class=\"c\">{ a\r\n</span>" + Number(2) +
             "<span class=\"c\">b }</span>\r\n"},
        {"a string open across lines", slText, "\"a\nb\"\n",
         Number(1) + "\"<span class=\"s\">a\r\n</span>" + Number(2) +
             "<span class=\"s\">b</span>\"\r\n"},
        {"a comment inside an assembler block: both closed, innermost first", slPascal,
         "asm { a\nb } end\n",
         Number(1) +
             "<span class=\"k\">asm</span><span class=\"a\"> <span class=\"c\">{ "
             "a\r\n</span></span>" +
             Number(2) +
             "<span class=\"a\"><span class=\"c\">b }</span> </span><span "
             "class=\"k\">end</span>\r\n"},
        {"a C++ assembler block is open only after its brace", slCpp, "asm\n{ mov\n}\n",
         Number(1) + "<span class=\"k\">asm</span>\r\n" + Number(2) +
             "{<span class=\"a\"> mov\r\n</span>" + Number(3) + "<span class=\"a\"></span>}\r\n"},
        {"a line comment ends with its line", slCpp, "// a\nb\n",
         Number(1) + "<span class=\"c\">// a</span>\r\n" + Number(2) + "b\r\n"},
        {"a line of Ctrl+Z ends the source before its number", slText,
         "a\n\x1A"
         "b\n",
         Number(1) + "a\r\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Body(c.source, c.lang), c.body) << c.what;

    // Numbers grow past their four columns.
    std::string many;
    // Ten thousand lines reach the step from 9999, which fills the four columns exactly, to 10000,
    // which needs a fifth.
    for (int i = 0; i < 10000; ++i)
        many += "x\n";
    const std::string body = Body(many, slText);
    EXPECT_NE(body.find(Number(9999) + "x\r\n" + Number(10000) + "x\r\n"), std::string::npos);
    // Spelled out in full, so that this check does not depend on the padding done by Number.
    EXPECT_NE(
        body.find("<span id=\"L10000\" class=\"CisloRadku\" aria-hidden=\"true\">10000 </span>"),
        std::string::npos);
}

// XHTML 1.0 Strict has no aria-hidden attribute, which is why the XHTML rows expect the number
// without it. Method 3 writes no highlighting at all, yet the number keeps its span for the id.
TEST_F(PageOptionsTest, TheNumberTakesTheFormOfTheMethodAndTheFormat) {
    ctx.Options.LineNumbers = true;
    const struct {
        std::uint8_t method;
        bool xhtml;
        const char* number;
    } cases[] = {
        {hmCssClass, false,
         "<span id=\"L1\" class=\"CisloRadku\" aria-hidden=\"true\">   1 </span>"},
        {hmCssClass, true, "<span id=\"L1\" class=\"CisloRadku\">   1 </span>"},
        {hmCssStyle, false,
         "<SPAN id=\"L1\" style=\"-webkit-user-select : none;user-select : none;\" "
         "aria-hidden=\"true\">   1 </SPAN>"},
        {hmCssStyle, true,
         "<span id=\"L1\" style=\"-webkit-user-select : none;user-select : none;\">   1 </span>"},
        // No CSS: the number is plain text, still an anchor and hidden from assistive tools.
        {hmHtmlTags, false, "<span id=\"L1\" aria-hidden=\"true\">   1 </span>"},
        {3, false, "<span id=\"L1\" aria-hidden=\"true\">   1 </span>"},
    };
    for (const auto& c : cases) {
        ctx.Options.HighlightMethod = c.method;
        ctx.Options.UseXhtml = c.xhtml;
        const std::string page = Page("x\n", slText);
        EXPECT_NE(page.find(c.number + std::string("x\r\n")), std::string::npos)
            << int(c.method) << c.xhtml << "\n"
            << page;
        // The first line follows the head at once: no blank first row.
        const std::string normal = c.method == hmCssClass   ? "<span class=\"n\">"
                                   : c.method == hmHtmlTags ? "<b>"
                                   : c.method == 3          ? ""
                                   : c.xhtml                ? "<span style=\"font-weight : bold;\">"
                                             : "<SPAN style=\"font-weight : bold;\">";
        EXPECT_NE(page.find("<pre>" + normal + c.number), std::string::npos) << page;
        // With class names the rule that keeps numbers out of a selection belongs in the style
        // sheet; with hmCssStyle it stands in each number's own style attribute, so the sheet's
        // rule must be absent.
        const bool rule = page.find(".CisloRadku {\r\n     -webkit-user-select : none;\r\n     "
                                    "user-select : none;}") != std::string::npos;
        EXPECT_EQ(rule, c.method == hmCssClass) << page;
    }
}

// A TAB fills up to the next multiple of the width, and one that already stands on a stop takes a
// full width. In the second case, with width 4, the first TAB goes from column 0 to 4, the one
// after "a" from 5 to 8, and the one after "bcde" from 12 to 16, which gives 4, 3 and 4 spaces.
TEST_F(PageOptionsTest, TabsBecomeSpacesToTheNextStopCountedInCharacters) {
    const struct {
        const char* what;
        unsigned width;
        TSourceEncoding encoding;
        std::string source;
        std::string line;
    } cases[] = {
        {"off: TABs stay", 0, seAuto, "\ta\tb\n", "\ta\tb"},
        {"at the start and after text", 4, seAuto, "\ta\tbcde\tf\n", "    a   bcde    f"},
        {"width 1", 1, seAuto, "a\t\tb\n", "a  b"},
        {"width 16", 16, seAuto, "abc\td\n", "abc" + std::string(13, ' ') + "d"},
        {"each line starts at column 0", 4, seAuto, "ab\n\tc\n", "ab\r\n    c"},
        {"a CR takes no column", 4, seAuto, "a\rb\tc\r\n", "ab  c"},
        // "ž" is two bytes in UTF-8 but one character; one byte in Windows-1250.
        {"UTF-8: a character is one column", 4, seAuto, "\xC5\xBE\tx\n", "\xC5\xBE   x"},
        {"Windows-1250: a byte is one column", 4, seAuto, "\x9E\tx\n", "\x9E   x"},
        {"UTF-8 bytes read as Windows-1250", 4, seWindows1250, "\xC5\xBE\tx\n", "\xC5\xBE  x"},
        {"four-byte character", 4, seAuto, "\xF0\x9F\x98\x80\tx\n", "\xF0\x9F\x98\x80   x"},
        {"escaped characters count as one", 4, seAuto, "<&\tx\n", "&lt;&amp;  x"},
    };
    for (const auto& c : cases) {
        ctx.TabWidth = c.width;
        ctx.SourceEncoding = c.encoding;
        ctx.Options.HighlightMethod = 3; // no markup: the text alone
        const std::string page = Page(c.source, slText);
        // The 7 is the length of the pre tag and the line end after it.
        const auto from = page.find("<pre>\r\n") + 7;
        // Two line ends stand before the closing tag, the last source line's own and the one that
        // ends the text; leaving out both lets the table give its lines without a final line end.
        const auto to = page.rfind("\r\n\r\n</pre>");
        EXPECT_EQ(page.substr(from, to - from), c.line) << c.what;
    }
    // Inside strings and comments the spaces are highlighted as the TAB was.
    ctx.TabWidth = 4;
    // Body looks for class names, and the loop above has left method 3 set.
    ctx.Options.HighlightMethod = hmCssClass;
    // Columns run on through the markup: the TABs go from 1 to 4, from 5 to 8 and from 9 to 12,
    // three spaces each.
    EXPECT_EQ(Body("{\t}\t'\t'\n", slPascal),
              "<span class=\"c\">{   }</span>   '<span class=\"s\">   </span>'\r\n");
}

// Without numbers the first word follows the opening tags directly, with no line end between them
// as on a whole page. The page also has no head, so with class names the style rules are not part
// of it.
TEST_F(PageOptionsTest, AFragmentIsThePreElementAlone) {
    ctx.Options.Fragment = true;
    const struct {
        std::uint8_t method;
        bool xhtml;
        bool numbers;
        std::string page;
    } cases[] = {
        {hmCssClass, false, false,
         "<pre class=\"kavro\"><span class=\"n\"><span "
         "class=\"k\">begin</span>\r\nx\r\n</span></pre>\r\n"},
        {hmCssStyle, true, false,
         "<pre class=\"kavro\"><span style=\"font-weight : bold;\"><span style=\"font-weight : "
         "bold;\">begin</span>\r\nx\r\n</span></pre>\r\n"},
        {hmHtmlTags, false, true,
         "<pre class=\"kavro\"><b><span id=\"L1\" aria-hidden=\"true\">   1 </span><b>begin</b>\r\n"
         "<span id=\"L2\" aria-hidden=\"true\">   2 </span>x\r\n</b></pre>\r\n"},
    };
    for (const auto& c : cases) {
        ctx.Options.HighlightMethod = c.method;
        ctx.Options.UseXhtml = c.xhtml;
        ctx.Options.LineNumbers = c.numbers;
        EXPECT_EQ(Page("begin\nx\n", slPascal), c.page);
    }
    // The last case left numbers on and the method at hmHtmlTags.
    ctx.Options.LineNumbers = false;
    ctx.Options.HighlightMethod = hmCssClass;
    // An empty source has no lines, but the normal text's span is still opened and closed.
    EXPECT_EQ(Page("", slText), "<pre class=\"kavro\"><span class=\"n\"></span></pre>\r\n");
}

TEST_F(PageOptionsTest, EveryEntryPointWritesTheSameBytes) {
    folder.Write("styles/Dark.ini",
                 ReadFile(std::string(KAVRO_SOURCE_DIR) + "/data/styles/Dark.ini"));
    ctx.StyleName = "Dark";
    ctx.Options.LineNumbers = true;
    ctx.TabWidth = 4;
    // A file that begins with 64 KiB of ASCII is begun as Windows-1250 and carried over to UTF-8
    // at its first "ž": the TABs after it are counted in characters all the same.
    std::string late;
    // Each line is 39 bytes, so 3000 of them make 117000 bytes, well past the first 64 KiB.
    for (int i = 0; i < 3000; ++i)
        late += "\tx := 'abcdefghijklmnopq'; { comment }\n";
    // With width 4 the two "ž" end at column 4, so the TAB gives four spaces; counted in bytes
    // they would end at column 6 and it would give two. The "č" in the string ends at column 14,
    // which leaves two spaces.
    late += "{ \xC5\xBE\xC5\xBE\t}\t'\xC4\x8D\t'\n";
    const std::string sources[] = {late, Example("example.pas"), "\t\xC5\xBE\tx\n", "\t\x9E\tx\n"};
    for (const bool fragment : {false, true}) {
        ctx.Options.Fragment = fragment;
        for (const std::string& source : sources) {
            const std::string path = folder.Write("source.pas", source);
            ConversionWorkspace fileWork;
            ASSERT_EQ(ConvertFile(ctx, fileWork, path, folder / "page.html", slAutodetect),
                      ConversionOutcome::Converted);
            std::string text;
            // Each conversion gets a workspace of its own, so neither can lean on what the other
            // left behind.
            ConversionWorkspace textWork;
            // The file's path is passed as the name, so both calls start from the same name as
            // well as the same bytes when the language is detected.
            ASSERT_EQ(ConvertText(ctx, textWork, source, path, slAutodetect, text),
                      ConversionOutcome::Converted);
            EXPECT_EQ(ReadFile(folder / "page.html"), text) << source.substr(0, 40);
        }
    }
    // The late UTF-8 line: its TABs count "žž" and "č" as a column each.
    std::string text;
    ConvertText(ctx, work, late, "late.pas", slAutodetect, text);
    // The options from the loop still hold, so this page is a fragment with line numbers; only the
    // text around the TABs is looked for.
    EXPECT_NE(text.find("{ \xC5\xBE\xC5\xBE    }"), std::string::npos);
    EXPECT_NE(text.find("\xC4\x8D  </span>'"), std::string::npos);
}

/// Why the HTML of `page` does not nest, or empty: every start tag but meta's has its end tag, in
/// the order they nest.
std::string Unbalanced(const std::string& page) {
    // The names of the elements still open, innermost last. An end tag must match the last one.
    std::vector<std::string> open;
    for (std::size_t at = page.find('<'); at != std::string::npos; at = page.find('<', at + 1)) {
        // The document type, comments and the XML declaration have no end tag. Every other "<" is
        // taken for a tag, which relies on the page writing the source's own "<" as an entity.
        if (page.compare(at, 2, "<!") == 0 || page.compare(at, 2, "<?") == 0) continue;
        const bool end = page[at + 1] == '/';
        std::size_t nameEnd = at + (end ? 2 : 1);
        std::string name;
        // Only letters are collected, so the name stops at a space, a digit or ">". Lower case
        // lets SPAN and span count as the same element, as they do in HTML.
        while (nameEnd < page.size() && std::isalpha(static_cast<unsigned char>(page[nameEnd])))
            name += static_cast<char>(std::tolower(static_cast<unsigned char>(page[nameEnd++])));
        if (name == "meta") continue;
        if (!end) {
            open.push_back(name);
        } else if (open.empty() || open.back() != name) {
            return "</" + name + "> at " + std::to_string(at) + " closes " +
                   (open.empty() ? "nothing" : open.back());
        } else {
            open.pop_back();
        }
    }
    return open.empty() ? "" : "unclosed " + open.back();
}

// Runs 48 combinations: two settings each for numbers, TABs, fragment and XHTML, times three
// methods. Balance is checked for all of them, validity only for XHTML.
TEST_F(PageOptionsTest, PagesStayValidXhtmlAndBalancedHtmlInEveryCombination) {
    folder.Write("styles/Dark.ini",
                 ReadFile(std::string(KAVRO_SOURCE_DIR) + "/data/styles/Dark.ini"));
    ctx.StyleName = "Dark";
    // The added tail has TABs next to quotes, a quote whose partner is on the next line, and a
    // comment that is never closed, so the source ends inside markup that must still be closed. It
    // also lacks a final line end.
    const std::string source = Example("example.pas") + "\t'open\nstring\t'{ open\n\tcomment";
    for (const bool numbers : {false, true})
        for (const unsigned tabs : {0u, 3u})
            for (const bool fragment : {false, true})
                for (const std::uint8_t method : {hmHtmlTags, hmCssStyle, hmCssClass})
                    for (const bool xhtml : {false, true}) {
                        ctx.Options.LineNumbers = numbers;
                        ctx.TabWidth = tabs;
                        ctx.Options.Fragment = fragment;
                        ctx.Options.HighlightMethod = method;
                        ctx.Options.UseXhtml = xhtml;
                        std::string page;
                        // A failed conversion ends the test at once, since checking its page would
                        // say nothing.
                        ASSERT_EQ(ConvertText(ctx, work, source, "example.pas", slPascal, page),
                                  ConversionOutcome::Converted);
                        // Names the failing combination by its settings in the order of the loops:
                        // numbers, tab width, fragment, method, XHTML.
                        const std::string what = std::to_string(numbers) + std::to_string(tabs) +
                                                 std::to_string(fragment) + std::to_string(method) +
                                                 std::to_string(xhtml);
                        EXPECT_EQ(Unbalanced(page), "") << what;
                        if (!xhtml) continue;
                        // A fragment is checked inside a page of its own.
                        if (fragment)
                            page = "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\r\n"
                                   "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
                                   "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">"
                                   "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>t"
                                   "</title></head><body>" +
                                   page + "</body></html>\r\n";
                        EXPECT_EQ(test::XhtmlErrors(page), "") << what;
                    }
}

} // namespace
} // namespace kavro
