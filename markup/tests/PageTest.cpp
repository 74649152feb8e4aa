// The page around the converted lines, from the markup alone: the head with its title, the
// tail, and which pages pass the XHTML filter.
#include "markup/Page.h"

#include <gtest/gtest.h>

#include <string>

namespace kavro {
namespace {

PageMarkup Built(bool xhtml, bool utf8, const std::string& applicationTitle = "Kavro",
                 THTMLStyles style = {}) {
    MarkupOptions options;
    options.UseXhtml = xhtml;
    options.Utf8Page = utf8;
    options.ApplicationTitle = applicationTitle;
    options.HomePageAddress = "https://example.test/";
    PageMarkup markup;
    BuildMarkup(style, options, markup);
    return markup;
}

const std::string Generator = std::string("Kavro ") + ProgramVersion + " (https://example.test/)";

TEST(PageTitle, TheNameEscapedInThePagesCodePage) {
    const struct {
        const char* path;
        bool xhtml;
        bool utf8Page;
        std::string title;
    } cases[] = {
        {"folder/sub/a.pas", false, false, "a.pas"},
        {"a&b<c>.pas", false, false, "a&amp;b&lt;c&gt;.pas"},
        {"a&b<c>.pas", true, true, "a&amp;b&lt;c&gt;.pas"},
        // Control characters: references in HTML, U+FFFD in XHTML but TAB, LF and CR.
        {"\x01t\t\x1F.c", false, false, "&#1;t&#9;&#31;.c"},
        {"\x01t\t\x1F.c", true, false, "&#xFFFD;t&#9;&#xFFFD;.c"},
        // A UTF-8 name: into Windows-1250 with references for what it lacks, or kept.
        {"\xC4\x8D\xCE\xBB.c", false, false, "\xE8&#955;.c"},
        {"\xC4\x8D\xCE\xBB.c", false, true, "\xC4\x8D\xCE\xBB.c"},
        // Any other name is taken for Windows-1250.
        {"\xE8.c", false, false, "\xE8.c"},
        {"\xE8.c", true, true, "\xC4\x8D.c"},
        // Noncharacters of a UTF-8 name, which XML forbids.
        {"\xEF\xBF\xBF\xEF\xBF\xBE.c", true, true, "&#xFFFD;&#xFFFD;.c"},
        {"\xEF\xBF\xBF.c", false, true, "\xEF\xBF\xBF.c"},
        {"", false, false, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PageTitle(c.path, c.xhtml, c.utf8Page), c.title)
            << c.path << " xhtml " << c.xhtml << " utf8 " << c.utf8Page;
}

TEST(PageHead, IsThePrologueTitledAndTheNormalTextOpening) {
    EXPECT_EQ(PageHead(Built(false, false), "dir/a&b.pas"),
              "<html>\r\n<head>\r\n"
              "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1250\">\r\n"
              "<meta name=\"generator\" content=\"" +
                  Generator +
                  "\">\r\n"
                  "<title>a&amp;b.pas</title>\r\n</head>\r\n<body><pre>\r\n");
    // XHTML: the first line follows at once.
    EXPECT_EQ(PageHead(Built(true, true), "\xC4\x8D.pas"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
              "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
              "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">"
              "<html xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=\"cs\" lang=\"cs\">\r\n"
              "<head>\r\n"
              "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\" />\r\n"
              "<meta name=\"generator\" content=\"" +
                  Generator +
                  "\" />\r\n"
                  "<title>\xC4\x8D.pas</title>\r\n</head>\r\n<body><pre>");

    // The normal-text opening follows the prologue.
    THTMLStyles style{};
    style[hiNormalText].FontStyleB = true;
    const PageMarkup marked = Built(false, false, "Kavro", style);
    ASSERT_NE(marked.HighlightMarkup[hiNormalText].OpenTag, "");
    EXPECT_TRUE(
        PageHead(marked, "a.pas")
            .ends_with("<body><pre>" + marked.HighlightMarkup[hiNormalText].OpenTag + "\r\n"));
}

// Only the title's own placeholder is filled in: an application title with a "%s" of its own, or
// with the very text of a title element, stands in the generator as it is, before the title; on
// a UTF-8 page the title stays in its place when the text before it grows in the conversion.
TEST(PageHead, FillsOnlyTheTitlesPlaceholder) {
    const struct {
        std::string applicationTitle;
        bool xhtml;
        bool utf8;
        std::string generator;
    } cases[] = {
        {"50 %s %d", false, false, "50 %s %d"},
        {"<title>%s</title>", false, false, "&lt;title&gt;%s&lt;/title&gt;"},
        {"<title>%s</title>", true, true, "&lt;title&gt;%s&lt;/title&gt;"},
        {"K\xE1vro %s", false, true, "K\xC3\xA1vro %s"},
        {"K\xE1vro %s", true, false, "K\xE1vro %s"},
    };
    for (const auto& c : cases) {
        const PageMarkup markup = Built(c.xhtml, c.utf8, c.applicationTitle);
        const std::string head = PageHead(markup, "n%s.pas");
        std::string expected = markup.DocumentPrologue;
        const auto title = expected.find("<title>%s</title>");
        ASSERT_NE(title, std::string::npos);
        expected.replace(title + 7, 2, "n%s.pas");
        EXPECT_EQ(head, expected + (c.xhtml ? "" : "\r\n")) << c.applicationTitle;
        EXPECT_NE(head.find("content=\"" + c.generator + " " + ProgramVersion), std::string::npos)
            << head;
    }
}

TEST(PageTail, IsTheNormalTextClosingAndTheEpilogue) {
    THTMLStyles style{};
    style[hiNormalText].FontStyleI = true;
    for (const bool xhtml : {false, true}) {
        const PageMarkup markup = Built(xhtml, false, "Kavro", style);
        ASSERT_NE(markup.HighlightMarkup[hiNormalText].CloseTag, "");
        EXPECT_EQ(PageTail(markup),
                  markup.HighlightMarkup[hiNormalText].CloseTag + "\r\n</pre></body></html>\r\n");
    }
    EXPECT_EQ(PageTail(Built(false, true)), "\r\n</pre></body></html>\r\n");
}

TEST(PageBytes, OnlyAnXhtmlPagePassesTheFilter) {
    for (const bool xhtml : {false, true}) {
        std::string out;
        const bool utf8 = false;
        PageWriteFunction write = PageBytes(
            Built(xhtml, utf8),
            [&out](const char* data, std::size_t size) { out.append(data, size); }, utf8, false);
        const std::string text = "a\x01\x81z\r\n";
        write(text.data(), text.size());
        EXPECT_EQ(out, xhtml ? "a&#xFFFD;&#xFFFD;z\r\n" : text) << xhtml;
    }
}

} // namespace
} // namespace kavro
