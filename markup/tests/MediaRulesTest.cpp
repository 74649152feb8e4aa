// The body's background, the dark partner's rules and the print rules of a page's sheet.
#include "markup/Markup.h"
#include "markup/tests/XhtmlCheck.h"

#include <gtest/gtest.h>

using namespace kavro;

namespace {

constexpr TColor White = 0xFFFFFF;
constexpr TColor Navy = 0x800000;
constexpr TColor Dim = 0x1E1E1E;
constexpr TColor Light = 0xD4D4D4;
constexpr TColor Pale = 0x7FFFFF; // pale yellow: unreadable on paper

/// A light style: a bold navy keyword, an italic comment with a border, a background on the
/// normal text.
THTMLStyles LightStyle() {
    THTMLStyles s{};
    s[hiNormalText].BackgroundColor = White;
    s[hiNormalText].BackgroundUseColor = true;
    s[hiKeyword].FontStyleB = true;
    s[hiKeyword].FontColor = Navy;
    s[hiComment].FontStyleI = true;
    s[hiComment].BorderSize = "1";
    s[hiComment].BorderStyle = "solid";
    return s;
}

/// Its dark partner: light text on a dark block, a pale keyword, and a number that only it
/// formats.
THTMLStyles DarkStyle() {
    THTMLStyles s{};
    s[hiNormalText].FontColor = Light;
    s[hiNormalText].BackgroundColor = Dim;
    s[hiNormalText].BackgroundUseColor = true;
    s[hiKeyword].FontColor = Pale;
    s[hiNumber].FontStyleU = true;
    return s;
}

MarkupOptions ClassOptions(bool dark, bool print, bool xhtml = false) {
    MarkupOptions o;
    o.HighlightMethod = hmCssClass;
    o.UseXhtml = xhtml;
    if (dark) o.DarkStyle = DarkStyle();
    o.PrintRules = print;
    return o;
}

} // namespace

TEST(MediaRules, TheSheetOfALightStyleWithItsPartnerAndPrintRules) {
    PageMarkup m;
    BuildMarkup(LightStyle(), ClassOptions(true, true), m);
    EXPECT_EQ(m.ClassStyleSheet,
              ".NormalniText {\r\n"
              "     background-color : #FFFFFF;}\r\n"
              ".KlicoveSlovo {\r\n"
              "     color : #000080;\r\n"
              "     font-weight : bold;}\r\n"
              ".Komentar {\r\n"
              "     font-style : italic;\r\n"
              "     border : 1px solid;}\r\n"
              "body {\r\n"
              "     background-color : #FFFFFF;}\r\n"
              "@media (prefers-color-scheme: dark) {\r\n"
              ".NormalniText {\r\n"
              "     color : #D4D4D4;\r\n"
              "     background-color : #1E1E1E;}\r\n"
              // What the light style sets and the partner leaves alone goes back to what the
              // partner's own page shows.
              ".KlicoveSlovo {\r\n"
              "     color : #FFFF7F;\r\n"
              "     font-weight : inherit;}\r\n"
              ".Komentar {\r\n"
              "     font-style : inherit;\r\n"
              "     border : none;}\r\n"
              ".Cislice {\r\n"
              "     text-decoration : underline;}\r\n"
              "body {\r\n"
              "     background-color : #1E1E1E;}\r\n"
              "}\r\n"
              "@media print {\r\n"
              // Each category in the light style's colour where it reads on white, else black.
              ".NormalniText {\r\n"
              "     color : #000000;\r\n"
              "     background-color : transparent;\r\n"
              "     border : none;}\r\n"
              ".KlicoveSlovo {\r\n"
              "     color : #000080;\r\n"
              "     background-color : transparent;\r\n"
              "     border : none;}\r\n"
              ".Komentar {\r\n"
              "     color : #000000;\r\n"
              "     background-color : transparent;\r\n"
              "     border : none;}\r\n"
              ".Cislice {\r\n"
              "     color : #000000;\r\n"
              "     background-color : transparent;\r\n"
              "     border : none;}\r\n"
              "body {\r\n"
              "     background-color : transparent;}\r\n"
              "}");
    // The number has no rule of its own but its partner's: its tokens carry the class.
    EXPECT_EQ(m.HighlightMarkup[hiNumber], (TMarkupPair{"<span class=\"Cislice\">", "</span>"}));
    EXPECT_EQ(m.HighlightMarkup[hiString], TMarkupPair{});
    // The body itself carries nothing: the sheet gives it its background.
    EXPECT_NE(m.DocumentPrologue.find("</head>\r\n<body><pre>"), std::string::npos);
}

TEST(MediaRules, EachPartByItself) {
    const std::string body = "body {\r\n     background-color : #FFFFFF;}";
    const struct {
        const char* name;
        bool dark, print, background;
        bool hasBody, hasDark, hasPrint;
    } cases[] = {
        {"nothing asked, no background", false, false, false, false, false, false},
        {"a background alone", false, false, true, true, false, false},
        {"the partner alone", true, false, false, false, true, false},
        {"print rules alone", false, true, false, false, false, true},
        {"everything", true, true, true, true, true, true},
    };
    for (const auto& c : cases) {
        THTMLStyles style = LightStyle();
        style[hiNormalText].BackgroundUseColor = c.background;
        PageMarkup m;
        BuildMarkup(style, ClassOptions(c.dark, c.print), m);
        const std::string& sheet = m.ClassStyleSheet;
        EXPECT_EQ(sheet.find(body) != std::string::npos, c.hasBody) << c.name;
        EXPECT_EQ(sheet.find("@media (prefers-color-scheme: dark) {") != std::string::npos,
                  c.hasDark)
            << c.name;
        EXPECT_EQ(sheet.find("@media print {") != std::string::npos, c.hasPrint) << c.name;
        // The categories' rules come first, as they always stood.
        EXPECT_EQ(sheet.rfind(".NormalniText", 0) == 0, c.background) << c.name;
    }
}

TEST(MediaRules, AStyleWithNothingToSayHasNoSheetEvenWithPrintRules) {
    PageMarkup m;
    BuildMarkup(THTMLStyles{}, ClassOptions(false, true), m);
    EXPECT_EQ(m.ClassStyleSheet, "");
    EXPECT_EQ(m.DocumentPrologue.find("<style"), std::string::npos);
}

TEST(MediaRules, InlineMethodsCarryNoMediaRulesButTheBodysBackground) {
    for (const std::uint8_t method : {std::uint8_t{hmHtmlTags}, std::uint8_t{hmCssStyle}}) {
        for (const bool xhtml : {false, true}) {
            MarkupOptions with = ClassOptions(true, true, xhtml);
            with.HighlightMethod = method;
            MarkupOptions without;
            without.HighlightMethod = method;
            without.UseXhtml = xhtml;
            PageMarkup a, b;
            BuildMarkup(LightStyle(), with, a);
            BuildMarkup(LightStyle(), without, b);
            // The partner and print rules change nothing here.
            EXPECT_EQ(a.DocumentPrologue, b.DocumentPrologue) << int{method} << xhtml;
            EXPECT_EQ(a.HighlightMarkup, b.HighlightMarkup) << int{method} << xhtml;
            EXPECT_EQ(a.ClassStyleSheet, "");
            EXPECT_NE(a.DocumentPrologue.find(
                          "</head>\r\n<body style=\"background-color : #FFFFFF;\"><pre>"),
                      std::string::npos)
                << int{method} << xhtml;
        }
    }
    // No markup at all: no background either.
    MarkupOptions none;
    none.HighlightMethod = 3;
    PageMarkup m;
    BuildMarkup(LightStyle(), none, m);
    EXPECT_NE(m.DocumentPrologue.find("</head>\r\n<body><pre>"), std::string::npos);
}

TEST(MediaRules, ATranslatedClassNameNamesTheMediaRulesToo) {
    MarkupOptions o = ClassOptions(true, true);
    o.HighlightClassNames[hiKeyword] = "Key word";
    PageMarkup m;
    BuildMarkup(LightStyle(), o, m);
    std::size_t rules = 0;
    for (auto at = m.ClassStyleSheet.find(".KeyWord {"); at != std::string::npos;
         at = m.ClassStyleSheet.find(".KeyWord {", at + 1))
        ++rules;
    EXPECT_EQ(rules, 3u); // its own, the dark one and the print one
}

TEST(MediaRules, EveryCombinationGivesValidXhtml) {
    for (const bool dark : {false, true})
        for (const bool print : {false, true})
            for (const std::uint8_t method :
                 {std::uint8_t{hmHtmlTags}, std::uint8_t{hmCssStyle}, std::uint8_t{hmCssClass}}) {
                MarkupOptions o = ClassOptions(dark, print, true);
                o.HighlightMethod = method;
                PageMarkup m;
                BuildMarkup(LightStyle(), o, m);
                EXPECT_EQ(test::XhtmlErrors(test::SamplePage(m, "a.pas")), "")
                    << dark << print << int{method};
            }
}
