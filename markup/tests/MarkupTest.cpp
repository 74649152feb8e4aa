/*
 * Checks how highlight styles become page markup with each method: HTML tags, inline CSS, or
 * classes with a style sheet. Pair runs a single category through BuildCategoryMarkup, while
 * BuildMarkup fills a whole PageMarkup with the tag pairs, the sheet, the prologue and the
 * epilogue. Most tests compare exact text, because the order of tags and declarations and the line
 * ends are part of the result. Others run through all combinations of style flags, or put a whole
 * XHTML page together and give it to the checks from XhtmlCheck.h.
 */
#include "markup/Markup.h"
#include "base/Codepage.h"
#include "kavro/BuildConfig.h"
#include "markup/tests/XhtmlCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace kavro;

namespace {

// Red sits in the lowest byte of a TColor, so a page shows this value as #FF0000.
constexpr TColor Red = 0x0000FF;

/// A category as it comes from a style file that does not name it: only Font.UseColor is set.
THTMLStyle Defaults() {
    // The flag matters for the tags method: with it a category opens a font element even if there
    // is nothing to put into it. A bare THTMLStyle has it false and gives no tags at all.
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
    // Class names, title and home page address keep their defaults, so expectations can use
    // KlicoveSlovo and the generator text below.
    MarkupOptions o;
    o.HighlightMethod = method;
    o.UseXhtml = xhtml;
    return o;
}

/// The pair of one category with everything else at the defaults.
TMarkupPair Pair(const THTMLStyle& s, std::uint8_t method, bool xhtml = false) {
    // Receives the rule that the class method adds and is then dropped, so this helper suits only
    // the methods that write their markup into the tags. Tests of the sheet call
    // BuildCategoryMarkup or BuildMarkup themselves.
    std::string sheet;
    return BuildCategoryMarkup(s, hiKeyword, Options(method, xhtml), sheet);
}

// Ends inside the attribute, because HTML closes the tag with "> and XHTML with " />. Each
// expected prologue adds its own ending.
const std::string Generator = "<meta name=\"generator\" content=\"Kavro 2.5 (" KAVRO_HOME_PAGE ")";

} // namespace

TEST(Markup, ColorToHtml) {
    // The page wants red first, the value holds it last: 0x563412 is taken apart as 12, 34, 56. A
    // system colour such as 0x80000005 is not looked up but treated like any number, so its 5 ends
    // up as the red part.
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
    // The same style in two methods. Tags put bold outside the font element and close in reverse;
    // in CSS the colour comes before the weight. The element name is upper case in an HTML page.
    EXPECT_EQ(Pair(BoldRed(), hmHtmlTags),
              (TMarkupPair{"<b><font color=\"#FF0000\">", "</font></b>"}));
    EXPECT_EQ(Pair(BoldRed(), hmCssStyle),
              (TMarkupPair{"<SPAN style=\"color : #FF0000;font-weight : bold;\">", "</SPAN>"}));
    EXPECT_EQ(Pair(SolidBorder(), hmHtmlTags),
              (TMarkupPair{"<font style=\"border : 1px solid;\">", "</font>"}));
    EXPECT_EQ(Pair(SolidBorder(), hmCssStyle),
              (TMarkupPair{"<SPAN style=\"border : 1px solid;\">", "</SPAN>"}));

    THTMLStyles style;
    // With the loaded defaults the other five categories produce no rule, and therefore no span
    // either. A span whose class has no rule would only make the page longer.
    style.fill(Defaults());
    style[hiKeyword] = BoldRed();
    PageMarkup m;
    BuildMarkup(style, Options(hmCssClass), m);
    EXPECT_EQ(m.ClassStyleSheet,
              ".KlicoveSlovo {\r\n     color : #FF0000;\r\n     font-weight : bold;}");
    EXPECT_EQ(m.HighlightMarkup[hiKeyword],
              (TMarkupPair{"<span class=\"KlicoveSlovo\">", "</span>"}));
    for (const THighlightItem item : {hiNormalText, hiComment, hiString, hiNumber, hiAssembler})
        EXPECT_EQ(m.HighlightMarkup[item], TMarkupPair{}) << item;

    // Built into the same PageMarkup again: the sheet is made anew, not extended. Rules stand in
    // the order of the categories, with a line end between them and none after the last.
    style[hiNormalText] = SolidBorder();
    BuildMarkup(style, Options(hmCssClass), m);
    EXPECT_EQ(m.ClassStyleSheet,
              ".NormalniText {\r\n     border : 1px solid;}\r\n"
              ".KlicoveSlovo {\r\n     color : #FF0000;\r\n     font-weight : bold;}");
}

TEST(Markup, CategoryPairs) {
    THTMLStyle noUseColor;
    // A border style alone, without size or border colour, makes no border. The tags method still
    // writes the style attribute and leaves it empty, while CSS gives nothing at all.
    THTMLStyle dialogStored = Defaults(); // what the settings dialog stores for "nothing set"
    dialogStored.BorderStyle = "solid";
    THTMLStyle blockOnly;
    blockOnly.BackgroundBlock = true;
    // FontUseColor is false here, yet the colour is written. A colour other than black is enough
    // on its own.
    THTMLStyle redOnly;
    redOnly.FontColor = Red;
    // The colour flag alone makes a border: the size is simply missing from the declaration and no
    // "px" is left standing.
    THTMLStyle borderColour;
    borderColour.BorderUseColor = true;
    borderColour.BorderStyle = "solid";
    THTMLStyle strike = Defaults();
    strike.FontStyleS = true;
    THTMLStyle italicUnderlined;
    italicUnderlined.FontStyleI = italicUnderlined.FontStyleU = true;
    // The tags method passes the size on as it is, as the size attribute; CSS adds the unit, so
    // "2" becomes "2em".
    THTMLStyle face;
    face.FontName = "Courier New";
    face.FontSize = "2";
    // What only CSS can express goes into a style attribute. With no font element to carry it, a
    // span is opened. The value 0xF0FBFF comes out as #FFFBF0.
    THTMLStyle background;
    background.BackgroundUseColor = true;
    background.BackgroundColor = 0xF0FBFF;
    // Everything at once fixes the order. In tags, strike-out moves into the style attribute while
    // underline stays an element. In CSS both share one text-decoration, and display comes last.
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
         {"<i><u>", "</u></i>"},
         {"<SPAN style=\"font-style : italic;text-decoration : underline;\">", "</SPAN>"}},
        {"face and size",
         face,
         {"<font face=\"Courier New\" size=\"2\">", "</font>"},
         {"<SPAN style=\"font-family : Courier New;font-size : 2em;\">", "</SPAN>"}},
        {"background",
         background,
         {"<span style=\"background-color : #FFFBF0;\">", "</span>"},
         {"<SPAN style=\"background-color : #FFFBF0;\">", "</SPAN>"}},
        {"everything",
         all,
         {"<b><i><u><font face=\"Arial\" size=\"1.2\" color=\"#123456\" style=\""
          "background-color : #FFFFFF;text-decoration : line-through;display : block;"
          "border : 2px dashed #FF0000;\">",
          "</font></u></i></b>"},
         {"<SPAN style=\"color : #123456;font-family : Arial;font-weight : bold;"
          "font-style : italic;font-size : 1.2em;text-decoration : underline line-through;"
          "background-color : #FFFFFF;border : 2px dashed #FF0000;display : block;\">",
          "</SPAN>"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Pair(c.style, hmHtmlTags), c.tags) << c.name;
        EXPECT_EQ(Pair(c.style, hmCssStyle), c.inlineCss) << c.name;
        // XHTML element names are lower case, and an XHTML page takes inline CSS for the tags
        // method too.
        TMarkupPair lower = c.inlineCss;
        // Derives the XHTML form from the HTML one: substr(5) drops "<SPAN" and keeps the
        // attributes. The test for an empty tag is needed, since substr with a start beyond the
        // end of the string throws.
        if (!lower.OpenTag.empty()) lower = {"<span" + lower.OpenTag.substr(5), "</span>"};
        EXPECT_EQ(Pair(c.style, hmCssStyle, true), lower) << c.name;
        EXPECT_EQ(Pair(c.style, hmHtmlTags, true), lower) << c.name;
    }
    // The form for a style sheet: each declaration on its own line after five blanks, with no line
    // end after the last, because the closing brace follows directly.
    EXPECT_EQ(
        BuildCssDeclarations(all, true),
        "     color : #123456;\r\n     font-family : Arial;\r\n"
        "     font-weight : bold;\r\n     font-style : italic;\r\n     font-size : 1.2em;\r\n"
        "     text-decoration : underline line-through;\r\n     background-color : #FFFFFF;\r\n"
        "     border : 2px dashed #FF0000;\r\n     display : block;");
    EXPECT_EQ(BuildCssDeclarations(dialogStored, true), "");
}

TEST(Markup, AttributeValuesAreEscaped) {
    THTMLStyle s;
    // LoadStyle would refuse this size and this border style, but a style can also be filled in by
    // code, so the markup escapes them itself.
    s.FontName = "A\"B&<C>";
    s.FontSize = "1\"";
    s.BorderStyle = "solid\" onmouseover=\"x";
    EXPECT_EQ(Pair(s, hmHtmlTags).OpenTag,
              "<font face=\"A&quot;B&amp;&lt;C&gt;\" size=\"1&quot;\" style=\"\">");
    // With a size the border is written and its style reaches the page. The font name gets CSS
    // escapes, each ended by a blank: without it, "\22 B" would run together as "\22B", because B
    // is a hex digit too. Size and border style get character references.
    s.BorderSize = "1";
    EXPECT_EQ(Pair(s, hmCssStyle).OpenTag,
              "<SPAN style=\"font-family : A\\22 B\\26 \\3C C\\3E ;font-size : 1&quot;em;"
              "border : 1px solid&quot; onmouseover=&quot;x;\">");
    // Without face and size no font element is needed, so the same border now stands in a span.
    s.FontName.clear();
    s.FontSize.clear();
    EXPECT_EQ(Pair(s, hmHtmlTags).OpenTag,
              "<span style=\"border : 1px solid&quot; onmouseover=&quot;x;\">");

    // The class attribute and the generator are escaped for their attributes.
    THTMLStyles style;
    // Any one setting will do; it gives the category a rule, and with it a span whose class
    // attribute can be looked at.
    style[hiString].FontName = "A";
    MarkupOptions o = Options(hmCssClass);
    o.HighlightClassNames[hiString] = "Re\"t";
    o.ApplicationTitle = "K&\"K";
    PageMarkup m;
    BuildMarkup(style, o, m);
    EXPECT_EQ(m.ClassStyleSheet, ".Re\"t {\r\n     font-family : A;}");
    EXPECT_EQ(m.HighlightMarkup[hiString].OpenTag, "<span class=\"Re&quot;t\">");
    EXPECT_NE(m.DocumentPrologue.find("content=\"K&amp;&quot;K 2.5 ("), std::string::npos);
}

// A font name reaches the page escaped wherever it stands: CSS escapes in the sheet and in a style
// attribute (whose value is CSS, so a character reference would not keep a ";" from ending the
// declaration there), character references in the face attribute. An ordinary name, commas,
// hyphens, digits, percent signs and letters of the code page included, is written as it is.
TEST(Markup, FontNamesAreEscapedForWhereTheyStand) {
    // The literal is split after C8 because a hex escape takes in all hex digits that follow: with
    // the "e" joined on, it would be read as one number too large for a char.
    const std::string ordinary = "DejaVu Sans-Mono 2%s \xC8"
                                 "e\x9A"
                                 "tina";
    // Css is expected both in the sheet and in the style attribute, Attribute in the face
    // attribute. The same character thus has two forms: ";" is "\3B " in CSS and "&#59;" as a
    // reference, 3B being 59 in hex. The string with the control characters is given its length of
    // 6, so that the NUL at its end belongs to it.
    const struct {
        std::string Name;
        std::string Css;
        std::string Attribute;
    } cases[] = {
        {"Courier New, monospace", "Courier New, monospace", "Courier New, monospace"},
        {ordinary, ordinary, ordinary},
        {"x;}</style><script>", "x\\3B \\7D \\3C /style\\3E \\3C script\\3E ",
         "x&#59;&#125;&lt;/style&gt;&lt;script&gt;"},
        {"a{b}&c", "a\\7B b\\7D \\26 c", "a&#123;b&#125;&amp;c"},
        {"q\"'\\", "q\\22 \\27 \\5C ", "q&quot;&#39;&#92;"},
        {std::string("t\t\x01\x1F\x7F\0", 6), "t\\9 \\1 \\1F \\7F \\0 ",
         "t&#9;&#1;&#31;&#127;&#0;"},
        {"]]>-->", "]]\\3E --\\3E ", "]]&gt;--&gt;"},
    };
    for (const auto& c : cases) {
        THTMLStyle s;
        s.FontName = c.Name;
        EXPECT_EQ(BuildCssDeclarations(s, true), "     font-family : " + c.Css + ";") << c.Name;
        EXPECT_EQ(Pair(s, hmCssStyle).OpenTag, "<SPAN style=\"font-family : " + c.Css + ";\">")
            << c.Name;
        s.FontUseColor = false;
        EXPECT_EQ(Pair(s, hmHtmlTags).OpenTag, "<font face=\"" + c.Attribute + "\">") << c.Name;
    }
}

TEST(Markup, ClassNamesFollowTheInterfaceLanguage) {
    THTMLStyles style;
    for (THTMLStyle& s : style)
        s.FontStyleB = true;
    MarkupOptions o = Options(hmCssClass);
    // The names pass through the same conversion as NameToIdentifier: accents go, blanks go, and
    // the letter after a blank is raised. So " string value " becomes StringValue, while
    // "comment", with no blank before it, keeps its small letter.
    o.HighlightClassNames = {Utf8ToCp1250("Normální text", Unmappable::QuestionMark),
                             Utf8ToCp1250("Klíčové slovo", Unmappable::QuestionMark),
                             "comment",
                             " string value ",
                             "Number",
                             "Assembler"};
    PageMarkup m;
    BuildMarkup(style, o, m);
    EXPECT_EQ(m.ClassStyleSheet, ".NormalniText {\r\n     font-weight : bold;}\r\n"
                                 ".KlicoveSlovo {\r\n     font-weight : bold;}\r\n"
                                 ".comment {\r\n     font-weight : bold;}\r\n"
                                 ".StringValue {\r\n     font-weight : bold;}\r\n"
                                 ".Number {\r\n     font-weight : bold;}\r\n"
                                 ".Assembler {\r\n     font-weight : bold;}");
    // The span must use exactly the identifier of the rule, otherwise the browser would not apply
    // the rule to it.
    EXPECT_EQ(m.HighlightMarkup[hiString].OpenTag, "<span class=\"StringValue\">");
}

TEST(Markup, Prologues) {
    THTMLStyles plain;
    THTMLStyles keyword;
    keyword[hiKeyword].FontStyleB = true;
    // The rule as it stands inside the style element. Its last line end does not belong to the
    // sheet but separates it from the closing lines.
    const std::string rule = ".KlicoveSlovo {\r\n     font-weight : bold;}\r\n";
    const std::string sheet = "<style><!--\r\n" + rule + "// -->\r\n</style>\r\n";
    // The %s remains in the finished prologue where the title goes. Whoever fills it in must
    // replace only this one, as the sheet after it can hold a %s of its own: percent signs in font
    // names are written unchanged.
    const std::string html = "<html>\r\n<head>\r\n"
                             "<meta http-equiv=\"Content-Type\" content=\"text/html; "
                             "charset=windows-1250\">\r\n" +
                             Generator + "\">\r\n<title>%s</title>\r\n";
    // There is no line end between the document type and the html element. The texts are compared
    // byte for byte, so a break added there would fail.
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
        // A reference, so the array holds no copies; the two styles above live longer than it
        // does.
        const THTMLStyles& style;
        MarkupOptions options;
        std::string prologue;
    } cases[] = {
        {"HTML, no rules", plain, Options(hmCssClass), html + end},
        {"HTML with a sheet", keyword, Options(hmCssClass), html + sheet + end},
        {"HTML, inline CSS", keyword, Options(hmCssStyle), html + end},
        {"XHTML, no rules", plain, Options(hmCssClass, true), xhtml + end},
        {"XHTML with a sheet", keyword, Options(hmCssClass, true),
         xhtml + "<style type=\"text/css\">/*<![CDATA[*/\r\n" + rule + "/*]]>*/\r\n</style>\r\n" +
             end},
        {"XHTML, tags", keyword, Options(hmHtmlTags, true), xhtml + end},
        {"method 3", keyword, Options(3), html + end},
    };
    // A style element appears only when the class method is used and at least one category has a
    // rule. The other rows have an empty sheet and go straight from the title to the end of the
    // head.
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
    // The method is a plain 8-bit number, so values without a meaning can be passed. 3 is the
    // first of them and 255 the largest that fits.
    for (const int method : {3, 4, 128, 255}) {
        PageMarkup m;
        BuildMarkup(style, Options(static_cast<std::uint8_t>(method)), m);
        // Each category is bold and red and would have markup under any known method, so empty
        // pairs come from the method alone.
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
    // Fills every part with something the second build does not produce: a sheet, spans and an
    // XHTML prologue. If BuildMarkup added to what is there or skipped a part, the comparison with
    // the fresh page would show it.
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
        // The categories share out the features, so that one page covers them all: bold, italic,
        // both text lines, background with border, and block display. The font name with quotes,
        // an ampersand and angle brackets is in each of them.
        THTMLStyle& s = style[item];
        s.FontStyleB = item == hiKeyword;
        s.FontStyleI = item == hiComment;
        s.FontStyleU = s.FontStyleS = item == hiAssembler;
        s.FontColor = 0x102030 * (item + 1);
        s.FontName = "Courier \"New\" & <Mono>";
        s.FontSize = "1.1";
        s.BackgroundUseColor = s.BorderUseColor = item == hiString;
        // Only one category gets a border. The others keep the border style without a size or a
        // colour, which must not lead to a declaration.
        s.BorderSize = item == hiString ? "1" : "";
        s.BorderStyle = "dotted";
        s.BackgroundBlock = item == hiNormalText;
    }
    // The braces turn the enumerators into one common type, which the list of a range loop needs.
    // The tags method is included because an XHTML page uses inline CSS for it.
    for (const std::uint8_t method :
         {std::uint8_t{hmHtmlTags}, std::uint8_t{hmCssStyle}, std::uint8_t{hmCssClass}}) {
        PageMarkup m;
        MarkupOptions o = Options(method, true);
        o.ApplicationTitle = "Kavro & \"spol.\"";
        BuildMarkup(style, o, m);
        // F8 and ED are letters in windows-1250, the encoding the prologue declares, so the check
        // also covers text that is not UTF-8. The ampersand is passed already escaped.
        const std::string page = test::SamplePage(m, "p\xF8\xEDklad &amp; test.pas");
        EXPECT_EQ(test::XhtmlErrors(page), "") << "method " << int{method} << "\n" << page;
    }
}

// Every combination of bold, italic, underline, strike-out and size gives valid CSS in both CSS
// methods: one declaration per property, so that no browser drops one and none replaces another.
TEST(Markup, FontStylesAreSeparateDeclarationsInBothCssMethods) {
    // One bit for each of the five settings, so 32 combinations. The colour flag is set as well,
    // but the colour is black and no colour declaration is expected.
    for (int mask = 0; mask < 32; ++mask) {
        THTMLStyle s = Defaults();
        s.FontStyleB = (mask & 1) != 0;
        s.FontStyleI = (mask & 2) != 0;
        s.FontStyleU = (mask & 4) != 0;
        s.FontStyleS = (mask & 8) != 0;
        if ((mask & 16) != 0) s.FontSize = "1.5";
        // Collected in the order in which the declarations must appear: weight, style, size,
        // decoration.
        std::vector<std::string> expected;
        if (s.FontStyleB) expected.push_back("font-weight : bold;");
        if (s.FontStyleI) expected.push_back("font-style : italic;");
        if (!s.FontSize.empty()) expected.push_back("font-size : 1.5em;");
        // Underline and strike-out belong to one property. As two declarations the later would
        // replace the earlier, so mask 12 must give a single one with both words.
        if (s.FontStyleU && s.FontStyleS)
            expected.push_back("text-decoration : underline line-through;");
        else if (s.FontStyleU)
            expected.push_back("text-decoration : underline;");
        else if (s.FontStyleS)
            expected.push_back("text-decoration : line-through;");
        std::string inlined, perLine;
        for (const std::string& d : expected) {
            inlined += d;
            // In the sheet the line end comes before each declaration but the first, so none is
            // left over at the end.
            perLine += (perLine.empty() ? "     " : "\r\n     ") + d;
        }
        SCOPED_TRACE(::testing::Message() << "combination " << mask);
        EXPECT_EQ(BuildCssDeclarations(s, false), inlined);
        EXPECT_EQ(BuildCssDeclarations(s, true), perLine);
        // Mask 0 sets nothing, and then there must be no element, not one with an empty attribute.
        EXPECT_EQ(Pair(s, hmCssStyle).OpenTag,
                  inlined.empty() ? "" : "<SPAN style=\"" + inlined + "\">");
        std::string sheet;
        BuildCategoryMarkup(s, hiKeyword, Options(hmCssClass), sheet);
        EXPECT_EQ(sheet, inlined.empty() ? "" : ".KlicoveSlovo {\r\n" + perLine + "}");
    }
}

// With the tags method every element closes in the reverse order of its opening, for every
// combination of the elements a category can open.
TEST(Markup, TagsCloseInTheReverseOrderOfTheirOpening) {
    // The element names of the start tags or of the end tags of `markup`, in order.
    const auto names = [](const std::string& markup, bool end) {
        std::vector<std::string> out;
        // Searching for "<" is enough to find the tags, as the styles used here contain no text
        // that could bring in another one.
        for (std::size_t at = markup.find('<'); at != std::string::npos;
             at = markup.find('<', at + 1)) {
            // A slash after the bracket marks an end tag. Tags of the kind not asked for are
            // skipped.
            if ((markup[at + 1] == '/') != end) continue;
            const std::size_t from = at + (end ? 2 : 1);
            // The name ends at a blank if attributes follow, otherwise at the closing bracket, so
            // a font tag with a style attribute gives just "font".
            out.push_back(markup.substr(from, markup.find_first_of(" >", from) - from));
        }
        return out;
    };
    for (int mask = 0; mask < 64; ++mask) {
        THTMLStyle s;
        s.FontStyleB = (mask & 1) != 0;
        s.FontStyleI = (mask & 2) != 0;
        s.FontStyleU = (mask & 4) != 0;
        s.FontStyleS = (mask & 8) != 0;       // a style attribute: on font, or a span
        s.FontUseColor = (mask & 16) != 0;    // the font element
        s.BackgroundBlock = (mask & 32) != 0; // a style attribute too
        const TMarkupPair pair = Pair(s, hmHtmlTags);
        std::vector<std::string> opened = names(pair.OpenTag, false);
        // Once reversed, the opened names must equal the closed ones in both order and number.
        std::reverse(opened.begin(), opened.end());
        EXPECT_EQ(names(pair.CloseTag, true), opened)
            << "combination " << mask << ": " << pair.OpenTag << "x" << pair.CloseTag;
        // Bold, italic and underline open one element each. The colour flag, strike-out and block
        // share one between them, since the style attribute goes on the font element if there is
        // one and on a span otherwise. Mask 40, strike-out and block, thus expects 1; mask 25,
        // bold with strike-out and colour, expects 2.
        EXPECT_EQ(opened.size(),
                  static_cast<std::size_t>(s.FontStyleB + s.FontStyleI + s.FontStyleU +
                                           (s.FontUseColor || s.FontStyleS || s.BackgroundBlock)))
            << "combination " << mask;
    }
}

// Read as XML, an XHTML page keeps its class style sheet, whatever the sheet holds; an HTML page
// keeps the comment around it.
TEST(Markup, XhtmlSheetSurvivesAnXmlParser) {
    const struct {
        const char* name;
        const char* fontName;
    } cases[] = {
        {"plain", "Courier New"},
        {"markup characters", "A&B <Mono>"},
        {"the end of a character-data section", "x]]>y"},
        {"comment markers", "<!-- a --> */ /*"},
    };
    for (const auto& c : cases) {
        THTMLStyles style;
        // A second category with a plain rule, so that the sheet has text before the critical font
        // name that could be lost as well.
        style[hiKeyword].FontStyleB = true;
        style[hiComment].FontName = c.fontName;
        PageMarkup m;
        BuildMarkup(style, Options(hmCssClass, true), m);
        const std::string page = test::SamplePage(m, "x.pas");
        std::string sheet = m.ClassStyleSheet;
        // An XML parser turns CRLF into LF when it reads, so the carriage returns are taken out of
        // the expected text too.
        sheet.erase(std::remove(sheet.begin(), sheet.end(), '\r'), sheet.end());
        // The parser uses up the markers of the character data section, and what is left of the
        // lines around the sheet is an empty CSS comment. That is why the markers stand inside CSS
        // comments. A font name with "]]>" cannot end the section early, because ">" is written as
        // "\3E " in the sheet.
        EXPECT_EQ(test::XmlStyleText(page), "/**/\n" + sheet + "\n/**/\n\n") << c.name << "\n"
                                                                             << page;
        EXPECT_EQ(test::XmlErrors(page), "") << c.name;

        BuildMarkup(style, Options(hmCssClass, false), m);
        // The HTML page carries the same sheet text, wrapped in an HTML comment instead of a
        // character data section.
        EXPECT_NE(m.DocumentPrologue.find("<style><!--\r\n" + m.ClassStyleSheet + "\r\n// -->\r\n"),
                  std::string::npos)
            << c.name;
    }
}
