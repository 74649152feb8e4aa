#include "markup/Markup.h"
#include "markup/Codepage.h"
#include "markup/tests/XhtmlCheck.h"

#include <gtest/gtest.h>

using namespace kavro;

namespace {

constexpr TColor Red = 0x0000FF;

/// A category as it comes from a style file that does not name it: only Font.UseColor is set.
THTMLStyle Defaults() {
    THTMLStyle s;
    s.FontUseColor = true;
    return s;
}

THTMLStyle BoldRed() {
    THTMLStyle s = Defaults();
    s.FontStyleB = true;
    s.FontColor = Red;
    return s;
}

THTMLStyle SolidBorder() {
    THTMLStyle s = Defaults();
    s.BorderSize = "1";
    s.BorderStyle = "solid";
    return s;
}

MarkupOptions Options(std::uint8_t method, bool xhtml = false) {
    MarkupOptions o;
    o.HighlightMethod = method;
    o.UseXhtml = xhtml;
    return o;
}

/// The pair of one category with everything else at the defaults.
TMarkupPair Pair(const THTMLStyle& s, std::uint8_t method, bool xhtml = false) {
    std::string sheet;
    return BuildCategoryMarkup(s, hiKeyword, Options(method, xhtml), sheet);
}

const std::string Generator = "<meta name=\"generator\" content=\"Kavro 2.5 (" KAVRO_HOME_PAGE ")";

} // namespace

TEST(Markup, ColorToHtml) {
    const struct {
        TColor value;
        const char* html;
    } cases[] = {
        {0, "#000000"},   {0x563412, "#123456"},
        {Red, "#FF0000"}, {static_cast<TColor>(0x80000005), "#050000"}, // the top byte is ignored
        {-1, "#FFFFFF"},  {0x00ABCDEF, "#EFCDAB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ColorToHtml(c.value), c.html) << c.value;
}

TEST(Markup, WorkedExamples) {
    EXPECT_EQ(Pair(BoldRed(), hmHtmlTags),
              (TMarkupPair{"<b><font color=\"#FF0000\">", "</b></font>"}));
    EXPECT_EQ(Pair(BoldRed(), hmCssStyle),
              (TMarkupPair{"<SPAN style=\"color : #FF0000;font : bold;\">", "</SPAN>"}));
    EXPECT_EQ(Pair(SolidBorder(), hmHtmlTags),
              (TMarkupPair{"<font style=\"border : 1px solid;\">", "</font>"}));
    EXPECT_EQ(Pair(SolidBorder(), hmCssStyle),
              (TMarkupPair{"<SPAN style=\"border : 1px solid;\">", "</SPAN>"}));

    THTMLStyles style;
    style.fill(Defaults());
    style[hiKeyword] = BoldRed();
    PageMarkup m;
    BuildMarkup(style, Options(hmCssClass), m);
    EXPECT_EQ(m.ClassStyleSheet, ".KlicoveSlovo {\r\n     color : #FF0000;\r\n     font : bold;}");
    EXPECT_EQ(m.HighlightMarkup[hiKeyword],
              (TMarkupPair{"<span class=\"KlicoveSlovo\">", "</span>"}));
    for (const THighlightItem item : {hiNormalText, hiComment, hiString, hiNumber, hiAssembler})
        EXPECT_EQ(m.HighlightMarkup[item], TMarkupPair{}) << item;

    style[hiNormalText] = SolidBorder();
    BuildMarkup(style, Options(hmCssClass), m);
    EXPECT_EQ(m.ClassStyleSheet, ".NormalniText {\r\n     border : 1px solid;}\r\n"
                                 ".KlicoveSlovo {\r\n     color : #FF0000;\r\n     font : bold;}");
}

TEST(Markup, CategoryPairs) {
    THTMLStyle noUseColor;
    THTMLStyle dialogStored = Defaults(); // what the settings dialog stores for "nothing set"
    dialogStored.BorderStyle = "solid";
    THTMLStyle blockOnly;
    blockOnly.BackgroundBlock = true;
    THTMLStyle redOnly;
    redOnly.FontColor = Red;
    THTMLStyle borderColour;
    borderColour.BorderUseColor = true;
    borderColour.BorderStyle = "solid";
    THTMLStyle strike = Defaults();
    strike.FontStyleS = true;
    THTMLStyle italicUnderlined;
    italicUnderlined.FontStyleI = italicUnderlined.FontStyleU = true;
    THTMLStyle face;
    face.FontName = "Courier New";
    face.FontSize = "2";
    THTMLStyle background;
    background.BackgroundUseColor = true;
    background.BackgroundColor = 0xF0FBFF;
    THTMLStyle all;
    all.FontStyleB = all.FontStyleI = all.FontStyleU = all.FontStyleS = true;
    all.FontUseColor = all.BackgroundUseColor = all.BorderUseColor = all.BackgroundBlock = true;
    all.FontSize = "1.2";
    all.FontColor = 0x563412;
    all.FontName = "Arial";
    all.BackgroundColor = 0xFFFFFF;
    all.BorderSize = "2";
    all.BorderColor = Red;
    all.BorderStyle = "dashed";

    const struct {
        const char* name;
        THTMLStyle style;
        TMarkupPair tags;
        TMarkupPair inlineCss; // HTML page
    } cases[] = {
        {"defaults", Defaults(), {"<font>", "</font>"}, {}},
        {"nothing at all", noUseColor, {}, {}},
        {"stored by the dialog", dialogStored, {"<font style=\"\">", "</font>"}, {}},
        {"block only",
         blockOnly,
         {"<span style=\"display : block;\">", "</span>"},
         {"<SPAN style=\"display : block;\">", "</SPAN>"}},
        {"red without its flag",
         redOnly,
         {"<font color=\"#FF0000\">", "</font>"},
         {"<SPAN style=\"color : #FF0000;\">", "</SPAN>"}},
        {"border colour without a size",
         borderColour,
         {"<span style=\"border : solid #000000;\">", "</span>"},
         {"<SPAN style=\"border : solid #000000;\">", "</SPAN>"}},
        {"strike-out",
         strike,
         {"<font style=\"text-decoration : line-through;\">", "</font>"},
         {"<SPAN style=\"text-decoration : line-through;\">", "</SPAN>"}},
        {"italic, underlined",
         italicUnderlined,
         {"<i><u>", "</i></u>"},
         {"<SPAN style=\"font : italic;text-decoration : underline;\">", "</SPAN>"}},
        {"face and size",
         face,
         {"<font face=\"Courier New\" size=\"2\">", "</font>"},
         {"<SPAN style=\"font-family : Courier New;font : 2em;\">", "</SPAN>"}},
        {"background",
         background,
         {"<span style=\"background-color : #FFFBF0;\">", "</span>"},
         {"<SPAN style=\"background-color : #FFFBF0;\">", "</SPAN>"}},
        {"everything",
         all,
         {"<b><i><u><font face=\"Arial\" size=\"1.2\" color=\"#123456\" style=\""
          "background-color : #FFFFFF;text-decoration : line-through;display : block;"
          "border : 2px dashed #FF0000;\">",
          "</b></i></u></font>"},
         {"<SPAN style=\"color : #123456;font-family : Arial;font : bold italic 1.2em;"
          "text-decoration : underline;text-decoration : line-through;"
          "background-color : #FFFFFF;border : 2px dashed #FF0000;display : block;\">",
          "</SPAN>"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Pair(c.style, hmHtmlTags), c.tags) << c.name;
        EXPECT_EQ(Pair(c.style, hmHtmlTags, true), c.tags) << c.name;
        EXPECT_EQ(Pair(c.style, hmCssStyle), c.inlineCss) << c.name;
        // XHTML element names are lower case.
        TMarkupPair lower = c.inlineCss;
        if (!lower.OpenTag.empty()) lower = {"<span" + lower.OpenTag.substr(5), "</span>"};
        EXPECT_EQ(Pair(c.style, hmCssStyle, true), lower) << c.name;
    }
    EXPECT_EQ(BuildCssDeclarations(all, true),
              "     color : #123456;\r\n     font-family : Arial;\r\n"
              "     font : bold italic 1.2em;\r\n     text-decoration : underline;\r\n"
              "     text-decoration : line-through;\r\n     background-color : #FFFFFF;\r\n"
              "     border : 2px dashed #FF0000;\r\n     display : block;");
    EXPECT_EQ(BuildCssDeclarations(dialogStored, true), "");
}

TEST(Markup, AttributeValuesAreEscaped) {
    THTMLStyle s;
    s.FontName = "A\"B&<C>";
    s.FontSize = "1\"";
    s.BorderStyle = "solid\" onmouseover=\"x";
    EXPECT_EQ(Pair(s, hmHtmlTags).OpenTag,
              "<font face=\"A&quot;B&amp;&lt;C&gt;\" size=\"1&quot;\" style=\"\">");
    s.BorderSize = "1";
    EXPECT_EQ(Pair(s, hmCssStyle).OpenTag,
              "<SPAN style=\"font-family : A&quot;B&amp;&lt;C&gt;;font : 1&quot;em;"
              "border : 1px solid&quot; onmouseover=&quot;x;\">");
    s.FontName.clear();
    s.FontSize.clear();
    EXPECT_EQ(Pair(s, hmHtmlTags).OpenTag,
              "<span style=\"border : 1px solid&quot; onmouseover=&quot;x;\">");

    // The class style sheet keeps the text; the class attribute is escaped.
    THTMLStyles style;
    style[hiString].FontName = "A\"B";
    MarkupOptions o = Options(hmCssClass);
    o.HighlightClassNames[hiString] = "Re\"t";
    o.ApplicationTitle = "K&\"K";
    PageMarkup m;
    BuildMarkup(style, o, m);
    EXPECT_EQ(m.ClassStyleSheet, ".Re\"t {\r\n     font-family : A\"B;}");
    EXPECT_EQ(m.HighlightMarkup[hiString].OpenTag, "<span class=\"Re&quot;t\">");
    EXPECT_NE(m.DocumentPrologue.find("content=\"K&amp;&quot;K 2.5 ("), std::string::npos);
}

TEST(Markup, ClassNamesFollowTheInterfaceLanguage) {
    THTMLStyles style;
    for (THTMLStyle& s : style)
        s.FontStyleB = true;
    MarkupOptions o = Options(hmCssClass);
    o.HighlightClassNames = {Utf8ToCp1250("Normální text", Unmappable::QuestionMark),
                             Utf8ToCp1250("Klíčové slovo", Unmappable::QuestionMark),
                             "comment",
                             " string value ",
                             "Number",
                             "Assembler"};
    PageMarkup m;
    BuildMarkup(style, o, m);
    EXPECT_EQ(m.ClassStyleSheet, ".NormalniText {\r\n     font : bold;}\r\n"
                                 ".KlicoveSlovo {\r\n     font : bold;}\r\n"
                                 ".comment {\r\n     font : bold;}\r\n"
                                 ".StringValue {\r\n     font : bold;}\r\n"
                                 ".Number {\r\n     font : bold;}\r\n"
                                 ".Assembler {\r\n     font : bold;}");
    EXPECT_EQ(m.HighlightMarkup[hiString].OpenTag, "<span class=\"StringValue\">");
}

TEST(Markup, Prologues) {
    THTMLStyles plain;
    THTMLStyles keyword;
    keyword[hiKeyword].FontStyleB = true;
    const std::string sheet = "<style><!--\r\n.KlicoveSlovo {\r\n     font : bold;}\r\n// -->\r\n"
                              "</style>\r\n";
    const std::string html = "<html>\r\n<head>\r\n"
                             "<meta http-equiv=\"Content-Type\" content=\"text/html; "
                             "charset=windows-1250\">\r\n" +
                             Generator + "\">\r\n<title>%s</title>\r\n";
    const std::string xhtml =
        "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\r\n"
        "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
        "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">"
        "<html xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=\"cs\" lang=\"cs\">\r\n"
        "<head>\r\n"
        "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1250\" />\r\n" +
        Generator + "\" />\r\n<title>%s</title>\r\n";
    const std::string end = "</head>\r\n<body><pre>";
    const struct {
        const char* name;
        const THTMLStyles& style;
        MarkupOptions options;
        std::string prologue;
    } cases[] = {
        {"HTML, no rules", plain, Options(hmCssClass), html + end},
        {"HTML with a sheet", keyword, Options(hmCssClass), html + sheet + end},
        {"HTML, inline CSS", keyword, Options(hmCssStyle), html + end},
        {"XHTML, no rules", plain, Options(hmCssClass, true), xhtml + end},
        {"XHTML with a sheet", keyword, Options(hmCssClass, true),
         xhtml + "<style type=\"text/css\"" + sheet.substr(6) + end},
        {"XHTML, tags", keyword, Options(hmHtmlTags, true), xhtml + end},
        {"method 3", keyword, Options(3), html + end},
    };
    for (const auto& c : cases) {
        PageMarkup m;
        BuildMarkup(c.style, c.options, m);
        EXPECT_EQ(m.DocumentPrologue, c.prologue) << c.name;
        EXPECT_EQ(m.DocumentEpilogue, "</pre></body></html>") << c.name;
    }
}

TEST(Markup, OtherMethodValuesGiveNoMarkup) {
    THTMLStyles style;
    for (THTMLStyle& s : style)
        s = BoldRed();
    for (const int method : {3, 4, 128, 255}) {
        PageMarkup m;
        BuildMarkup(style, Options(static_cast<std::uint8_t>(method)), m);
        for (const TMarkupPair& pair : m.HighlightMarkup)
            EXPECT_EQ(pair, TMarkupPair{}) << method;
        EXPECT_EQ(m.ClassStyleSheet, "") << method;
        EXPECT_EQ(m.DocumentPrologue.find("<style"), std::string::npos) << method;
    }
}

TEST(Markup, EveryBuildStartsFromNothing) {
    THTMLStyles style;
    for (THTMLStyle& s : style)
        s = BoldRed();
    PageMarkup reused;
    BuildMarkup(style, Options(hmCssClass, true), reused);
    BuildMarkup(THTMLStyles{}, Options(hmCssStyle), reused);
    PageMarkup fresh;
    BuildMarkup(THTMLStyles{}, Options(hmCssStyle), fresh);
    EXPECT_EQ(reused.ClassStyleSheet, fresh.ClassStyleSheet);
    EXPECT_EQ(reused.DocumentPrologue, fresh.DocumentPrologue);
    EXPECT_EQ(reused.HighlightMarkup, fresh.HighlightMarkup);
}

TEST(Markup, DefaultHomePage) {
    EXPECT_EQ(MarkupOptions{}.HomePageAddress, KAVRO_HOME_PAGE);
    EXPECT_FALSE(MarkupOptions::DefaultHomePageAddress().empty());
}

// Pages of both CSS methods are valid XHTML 1.0 Strict, even for style values that hold the
// characters markup cares about.
TEST(Markup, XhtmlPagesAreValid) {
    THTMLStyles style;
    for (const THighlightItem item : AllHighlightItems) {
        THTMLStyle& s = style[item];
        s.FontStyleB = item == hiKeyword;
        s.FontStyleI = item == hiComment;
        s.FontStyleU = s.FontStyleS = item == hiAssembler;
        s.FontColor = 0x102030 * (item + 1);
        s.FontName = "Courier \"New\" & <Mono>";
        s.FontSize = "1.1";
        s.BackgroundUseColor = s.BorderUseColor = item == hiString;
        s.BorderSize = item == hiString ? "1" : "";
        s.BorderStyle = "dotted";
        s.BackgroundBlock = item == hiNormalText;
    }
    for (const std::uint8_t method : {std::uint8_t{hmCssStyle}, std::uint8_t{hmCssClass}}) {
        PageMarkup m;
        MarkupOptions o = Options(method, true);
        o.ApplicationTitle = "Kavro & \"spol.\"";
        BuildMarkup(style, o, m);
        const std::string page = test::SamplePage(m, "p\xF8\xEDklad &amp; test.pas");
        EXPECT_EQ(test::XhtmlErrors(page), "") << "method " << int{method} << "\n" << page;
    }
}
