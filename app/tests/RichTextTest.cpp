// The clipboard's rich forms: RTF read back by a real reader (unrtf), the HTML fragment, and the
// helpers that cut a page's block and drop backgrounds.
#include "app/RichText.h"

#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>

namespace kavro {
namespace {

using kavro::testing::TempDir;

/// `unrtf --html` on the RTF, or empty when it cannot run; a timeout guards against a hang.
std::string UnrtfHtml(const std::string& rtf) {
    // Declared before the pipe, so it is destroyed after it: pclose waits for the reader to end
    // before the file is removed.
    TempDir folder;
    const std::string file = folder.Write("copy.rtf", rtf);
    // The error output is thrown away, so a missing program shows only as empty output; the caller
    // has to check for that.
    const std::string command = "timeout 20 unrtf --html '" + file + "' 2>/dev/null";
    // The stream must be closed with pclose and not fclose, which is why the pointer carries its
    // own deleter.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    if (!pipe) return {};
    std::string out;
    std::array<char, 4096> block{};
    // A read of zero bytes ends the loop, at the end of the output or on an error; a shorter last
    // block is appended by its true length.
    while (const std::size_t got = std::fread(block.data(), 1, block.size(), pipe.get()))
        out.append(block.data(), got);
    return out;
}

// Font, size, background, underline and strike-out stay at their defaults, so a test sets them
// only where it needs them.
TRichFormat Format(std::uint32_t color, bool bold, bool italic) {
    TRichFormat f;
    f.Color = color;
    f.Bold = bold;
    f.Italic = italic;
    return f;
}

// A line of each category, as the preview's document gives it.
std::vector<TRichRun> SampleRuns(bool backgrounds) {
    // Tests change these runs by position: 0 is the keyword, 2 the string and 6 the comment. The
    // last run mixes a tab, accented letters, a character beyond the first plane, a backslash and
    // braces, which are the cases where escaping matters.
    std::vector<TRichRun> runs = {
        {"begin", Format(0x000080, true, false)},
        {" x := ", {}},
        {"'text'", Format(0x800000, false, false)},
        {" + ", {}},
        {"42", Format(0x008080, false, true)},
        {"; ", {}},
        {"{ note }", Format(0x008000, false, true)},
        {"\n", {}},
        {"asm mov ax, bx end", Format(0xFF0000, true, true)},
        {"\n\tend. \xC4\x8C\xC5\x99 \xF0\x9F\x98\x80 \\{}", {}},
    };
    // Only the comment gets a background, so a test can also see that the other runs stay without
    // one.
    if (backgrounds) runs[6].Format.Background = 0xFFFF00;
    return runs;
}

TEST(Rtf, AReaderKeepsEveryCategorysColourBoldAndItalic) {
    const std::string html = UnrtfHtml(RtfDocument(SampleRuns(true)));
    // Checked first and fatal: without a full page from the reader each later check would fail for
    // the same uninteresting reason.
    ASSERT_NE(html.find("</html>"), std::string::npos) << "unrtf did not run: " << html;
    // The reader gives letters beyond ASCII as decimal references, so the two accented letters
    // come back as 268 and 345, their code points. The backslash and braces must come back plain,
    // with no escape left over.
    for (const char* expected : {
             "<b><font color=\"#000080\">begin</font></b>",
             "<font color=\"#800000\">'text'</font>",
             "<i><font color=\"#008080\">42</font></i>",
             "<i><font color=\"#008000\"><span style=\"background:#ffff00\">{ note }</span>",
             "<b><i><font color=\"#ff0000\">asm mov ax, bx end</font></i></b>",
             "&#268;&#345;",
             "\\{}",
         })
        EXPECT_NE(html.find(expected), std::string::npos) << expected << " in\n" << html;
}

// Looks at the RTF text itself. Its Unicode escapes are signed 16-bit numbers: U+1F600 becomes the
// surrogates 55357 and 56832, and taking 65536 from each gives -10179 and -8704. The question mark
// after each is the substitute for readers without Unicode.
TEST(Rtf, HoldsTheFontAndColourTablesAndEveryLook) {
    std::vector<TRichRun> runs = SampleRuns(false);
    runs[0].Format.FontName = "Arial";
    runs[0].Format.PointSize = 13;
    runs[0].Format.Underline = true;
    runs[2].Format.StrikeOut = true;
    runs[2].Format.FontName = "Arial";
    const std::string rtf = RtfDocument(runs, "DejaVu Sans Mono");
    EXPECT_EQ(rtf.rfind("{\\rtf1\\ansi", 0), 0u);
    // The document's font is entry 0. Arial is used by two runs but listed once, as entry 1.
    EXPECT_NE(rtf.find("{\\fonttbl{\\f0\\fmodern DejaVu Sans Mono;}{\\f1\\fnil Arial;}}"),
              std::string::npos)
        << rtf;
    // The empty entry before the first semicolon is number 0, the automatic colour, so the runs'
    // colours count from 1 in the order they appear.
    EXPECT_NE(rtf.find("{\\colortbl;\\red0\\green0\\blue128;\\red128\\green0\\blue0;"),
              std::string::npos)
        << rtf;
    // RTF sizes are in half points, so 13 points are written as 26.
    EXPECT_NE(rtf.find("{\\f1\\fs26\\b\\ul\\cf1 begin}"), std::string::npos) << rtf;
    // This run has a font but no size, bold or underline, and none of these may leak in from the
    // first run.
    EXPECT_NE(rtf.find("{\\f1\\strike\\cf2 'text'}"), std::string::npos) << rtf;
    // Beyond ASCII: Unicode escapes, a surrogate pair beyond the first plane; braces escaped.
    EXPECT_NE(rtf.find("\\par\r\n\\tab end. \\u268?\\u345? \\u-10179?\\u-8704? \\\\\\{\\}"),
              std::string::npos)
        << rtf;
    // No run has a background here, so the background control word must be missing altogether.
    EXPECT_EQ(rtf.find("\\chcbpat"), std::string::npos);
    EXPECT_EQ(RtfDocument({}).find("\\cf"), std::string::npos);
}

TEST(HtmlFragment, IsAPreWithInlineCss) {
    // The first run gets each look at once, to fix the order of the CSS properties in the expected
    // text.
    std::vector<TRichRun> runs = SampleRuns(true);
    // The quotes in the font name have to become &quot;, since the name stands inside a style
    // attribute that is itself in double quotes.
    runs[0].Format.FontName = "A \"B\"";
    runs[0].Format.PointSize = 10.5;
    // Underline and strike-out share one text-decoration property; two separate ones would
    // override each other.
    runs[0].Format.Underline = runs[0].Format.StrikeOut = true;
    const std::string html = HtmlFragment(runs);
    // Searching backwards from position 0 can only match at the very start, so this checks what
    // the fragment begins with. The run after the keyword has no look of its own and gets no span.
    EXPECT_EQ(html.rfind("<pre><span style=\"color:#000080;font-family:'A &quot;B&quot;';"
                         "font-size:10.5pt;font-weight:bold;text-decoration: underline "
                         "line-through;\">begin</span> x := ",
                         0),
              0u)
        << html;
    EXPECT_NE(html.find("<span style=\"color:#008000;background-color:#FFFF00;font-style:italic;"
                        "\">{ note }</span>"),
              std::string::npos)
        << html;
    EXPECT_NE(html.find("\\{}</pre>"), std::string::npos);
    // A run without any look is bare text, but its markup characters are still escaped.
    EXPECT_EQ(HtmlFragment({{"a<b&c", {}}}), "<pre>a&lt;b&amp;c</pre>");
}

TEST(PreOfPage, CutsThePreformattedBlock) {
    // Both tags belong to the result and the line end before the closing tag stays; what follows
    // that tag is left out.
    EXPECT_EQ(PreOfPage("<html><body><pre><b>x</b>\r\n</pre></body></html>\r\n"),
              "<pre><b>x</b>\r\n</pre>");
    // A page without such a block gives an empty text and no error.
    EXPECT_EQ(PreOfPage("<html></html>"), "");
}

TEST(WithoutBackground, DropsEveryCategorysBackgroundAndNothingElse) {
    THTMLStyles style{};
    // Each category gets a background and one unrelated property, so that dropping too much would
    // be noticed.
    for (THTMLStyle& category : style) {
        category.BackgroundUseColor = true;
        category.BackgroundColor = 0x123456;
        category.FontStyleB = true;
    }
    const THTMLStyles plain = WithoutBackground(style);
    for (std::size_t c = 0; c < plain.size(); ++c) {
        EXPECT_FALSE(plain[c].BackgroundUseColor) << c;
        // Turning the flag back on must restore the original exactly. This proves that the flag
        // alone changed and that even the stored background colour was kept.
        THTMLStyle back = plain[c];
        back.BackgroundUseColor = true;
        EXPECT_EQ(back, style[c]) << c;
    }
}

} // namespace
} // namespace kavro
