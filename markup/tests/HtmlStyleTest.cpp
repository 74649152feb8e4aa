/*
 * Checks how highlight styles travel between memory and the ini files of a styles folder. Plain
 * tests cover the text conversions that the file format rests on: booleans, colours, identifiers,
 * sizes, border styles and names. The fixture tests write small ini files into a temporary program
 * folder, run loading, saving, listing, renaming, deleting or the cache on them, and compare the
 * styles or the raw bytes that result. Two reference styles recur: LoadedDefault is what a load
 * gives where keys are missing, and EveryFieldSet is filled in before a load so that any field
 * left untouched shows. Every test builds its own folder, so no test depends on the files of
 * another.
 */
#include "markup/HtmlStyle.h"
#include "base/Codepage.h"
#include "base/Errors.h"
#include "markup/Markup.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <system_error>

using namespace kavro;
using kavro::testing::ListFolder;
using kavro::testing::ReadFile;
using kavro::testing::TempDir;
using kavro::testing::WriteFile;

namespace {

/// Windows-1250 bytes from UTF-8 text, so that tests can be written with the letters themselves.
std::string Cp(const char* utf8) {
    return Utf8ToCp1250(utf8, Unmappable::QuestionMark);
}

/// A category as LoadStyle reads it from a file without the key: only Font.UseColor is true.
THTMLStyle LoadedDefault() {
    // A constructed THTMLStyle has FontUseColor false, while a load without the key gives true.
    // The two kinds of default differ in just this flag, so expectations about loaded styles must
    // start here and not from a bare THTMLStyle.
    THTMLStyle s;
    s.FontUseColor = true;
    return s;
}

/// A style that differs from the defaults in every field of every category.
THTMLStyles EveryFieldSet() {
    THTMLStyles style;
    for (const THighlightItem item : AllHighlightItems) {
        THTMLStyle& s = style[item];
        s.FontStyleB = s.FontStyleI = s.FontStyleU = s.FontStyleS = true;
        // False is the value that differs here: a load sets it to true when the key is missing, so
        // true would hide a field that was not reset.
        s.FontUseColor = false;
        s.BackgroundUseColor = s.BorderUseColor = s.BackgroundBlock = true;
        s.FontSize = "1.5";
        // Colour and border size depend on the category, so that sections swapped by mistake
        // change a value. The first category gets 0x563412 and the size "1", which the save test
        // expects in its text.
        s.FontColor = 0x563412 + item;
        // The semicolon and the accented letter test the file format: the value must not be cut at
        // the ";" and must come back as the same Windows-1250 bytes.
        s.FontName = Cp("Courier New; Písmo");
        s.BackgroundColor = static_cast<TColor>(0x80000005); // clWindow
        s.BorderSize = std::to_string(item + 1);
        s.BorderColor = -1;
        s.BorderStyle = "dotted";
    }
    return style;
}

} // namespace

// Writing knows one word for each value, reading knows several. Text that is none of the words for
// true reads as false without any error, so a misspelt flag in a style file switches the flag off.
TEST(HtmlStyleText, YesNo) {
    EXPECT_EQ(BoolToText(true), "Ano");
    EXPECT_EQ(BoolToText(false), "Ne");
    for (const char* yes : {"Ano", "ANO", "yes", "Ja", "TRUE", "true", "1"})
        EXPECT_TRUE(TextToBool(yes)) << yes;
    // Blanks are not trimmed here and accents are not dropped: byte C1 is an A with acute, so that
    // word is not "Ano". "2" shows that a number counts as true only when it is "1", not whenever
    // it is other than zero.
    for (const char* no : {"Ne", "no", "0", "false", "", " Ano", "ano ", "2", "Y", "\xC1no"})
        EXPECT_FALSE(TextToBool(no)) << no;
}

TEST(HtmlStyleText, ColourTexts) {
    // Pairs that must convert in both directions. A value with a name is written by that name, any
    // other as "$" and eight hex digits of its 32-bit pattern, so -1 becomes $FFFFFFFF. Constants
    // from 0x80000000 up need the cast because TColor is signed and braces allow no narrowing.
    const struct {
        TColor value;
        const char* text;
    } written[] = {
        {0x563412, "$00563412"},
        {0x0000FF, "clRed"},
        {0, "clBlack"},
        {static_cast<TColor>(0x80000005), "clWindow"},
        {static_cast<TColor>(0x80000019), "$80000019"}, // index 25 has no name
        {0x20000000, "clDefault"},
        {0x1FFFFFFF, "clNone"},
        {-1, "$FFFFFFFF"},
        {0x00ABCDEF, "$00ABCDEF"},
    };
    // The second check feeds the written text back, which proves that a colour survives being
    // saved and loaded.
    for (const auto& c : written) {
        EXPECT_EQ(ColorToText(c.value), c.text);
        EXPECT_EQ(TextToColor(c.text), c.value) << c.text;
    }
    // Forms that are accepted on reading but not produced on writing: names in another letter
    // case, signed decimal numbers, and hex digits after "$", "0x" or "X". "X0000FF", "$FF" and
    // "255" all give 0xFF, which would be written back as clRed.
    const struct {
        const char* text;
        TColor value;
    } read[] = {
        {"CLRED", 0xFF}, {"clred", 0xFF}, {"255", 0xFF},
        {"$FF", 0xFF},   {"0xff", 0xFF},  {"X0000FF", 0xFF},
        {"-1", -1},      {"+16", 16},     {"CLWINDOWTEXT", static_cast<TColor>(0x80000008)},
    };
    for (const auto& c : read)
        EXPECT_EQ(TextToColor(c.text), c.value) << c.text;
    // Nothing is trimmed or guessed: blanks around a number, a "$" without digits and a name with
    // one letter too many are refused. "$123456789" has nine hex digits, one more than 32 bits can
    // hold.
    for (const char* bad : {"", "red", "$", "12 ", " 12", "clRedd", "$123456789"}) {
        // The exception is caught by hand because its text is compared too. ADD_FAILURE, unlike
        // FAIL, lets the loop go on to the remaining texts.
        try {
            TextToColor(bad);
            ADD_FAILURE() << "accepted '" << bad << "'";
        } catch (const EConvertError& e) {
            // The text is quoted exactly as it was given, the empty one as two quotes. LoadStyle
            // puts the file, section and key after this message, so a change of wording here
            // changes the load errors as well.
            EXPECT_EQ(e.what(), std::string("'") + bad + "' is not a valid integer value");
        }
    }
}

TEST(HtmlStyleText, ColourNames) {
    // The plain colours as a page shows them.
    const char* const plain[20][2] = {
        {"clBlack", "#000000"}, {"clMaroon", "#800000"},     {"clGreen", "#008000"},
        {"clOlive", "#808000"}, {"clNavy", "#000080"},       {"clPurple", "#800080"},
        {"clTeal", "#008080"},  {"clGray", "#808080"},       {"clSilver", "#C0C0C0"},
        {"clRed", "#FF0000"},   {"clLime", "#00FF00"},       {"clYellow", "#FFFF00"},
        {"clBlue", "#0000FF"},  {"clFuchsia", "#FF00FF"},    {"clAqua", "#00FFFF"},
        {"clWhite", "#FFFFFF"}, {"clMoneyGreen", "#C0DCC0"}, {"clSkyBlue", "#A6CAF0"},
        {"clCream", "#FFFBF0"}, {"clMedGray", "#A0A0A4"},
    };
    // The first twenty entries of ColorNames must stand in this order, since they are compared by
    // index. ColorToHtml turns the bytes round: clRed is 0x0000FF with red in the lowest byte, and
    // the page gets #FF0000.
    for (int i = 0; i < 20; ++i) {
        EXPECT_STREQ(ColorNames[static_cast<std::size_t>(i)].Name, plain[i][0]);
        EXPECT_EQ(ColorToHtml(TextToColor(plain[i][0])), plain[i][1]) << plain[i][0];
    }
    // Every name stands for its own value and is written back under the same name.
    std::set<TColor> values;
    // insert reports false in second when the value is already in the set, so two names for one
    // colour fail here. With such a pair ColorToText could give back only one of the names, and
    // the other would change on a save.
    for (const TColorName& entry : ColorNames) {
        EXPECT_TRUE(values.insert(entry.Value).second) << entry.Name;
        EXPECT_EQ(TextToColor(entry.Name), entry.Value);
        EXPECT_EQ(ColorToText(entry.Value), entry.Name);
    }
    // The position in this list is the index of the system colour: clWindow stands at 5 and must
    // be 0x80000005, clInfoBk at 24 and must be 0x80000018. Inserting or moving a name shifts all
    // the expected values after it.
    const char* const system[] = {
        "clScrollBar",    "clBackground",  "clActiveCaption", "clInactiveCaption",
        "clMenu",         "clWindow",      "clWindowFrame",   "clMenuText",
        "clWindowText",   "clCaptionText", "clActiveBorder",  "clInactiveBorder",
        "clAppWorkSpace", "clHighlight",   "clHighlightText", "clBtnFace",
        "clBtnShadow",    "clGrayText",    "clBtnText",       "clInactiveCaptionText",
        "clBtnHighlight", "cl3DDkShadow",  "cl3DLight",       "clInfoText",
        "clInfoBk"};
    for (unsigned i = 0; i < std::size(system); ++i)
        EXPECT_EQ(TextToColor(system[i]), static_cast<TColor>(0x80000000u + i)) << system[i];
    // These two have the indexes 27 and 28. They do not follow directly on the list above, which
    // ends at 24, so they are checked on their own.
    EXPECT_EQ(TextToColor("clGradientActiveCaption"), static_cast<TColor>(0x8000001Bu));
    EXPECT_EQ(TextToColor("clGradientInactiveCaption"), static_cast<TColor>(0x8000001Cu));
}

// Letters in the table lose their accent, spaces are dropped, and the letter after a space becomes
// a capital. In " a  b " the leading space raises the a, the double space raises the b once, and
// the last one vanishes: "AB". The result can still hold letters outside ASCII or a tab, because
// whatever is not in the table passes unchanged.
TEST(HtmlStyleText, NameToIdentifier) {
    const struct {
        std::string name;
        std::string identifier;
    } cases[] = {
        {Cp("Normální text"), "NormalniText"},
        {Cp("Klíčové slovo"), "KlicoveSlovo"},
        {Cp("Řetězec"), "Retezec"},
        {" a  b ", "AB"},
        {"NormalniText", "NormalniText"},
        {"", ""},
        {"   ", ""},
        {"a\tb", "a\tb"},            // only the space counts
        {"x 1", "x1"},               // a digit has no capital
        {Cp("a ľ"), "aL"},           // the capital follows the replacement
        {Cp("a ĺ"), Cp("aĺ")},       // l acute is not in the table
        {Cp("ĽĺŁ"), Cp("Ľĺ") + "L"}, // nor is L caron
        {Cp("ÁĄÂĂÄĆÇČĎĐÉĘËĚÍÎŁĹŃŇÓÔŐÖŔŘŚŞŠŢŤŮÚŰÜÝŹŽŻ"), "AAAAACCCDDEEEEIILLNNOOOORRSSSTTUUUUYZZZ"},
        {Cp("áąâăäćçčďđéęëěíîłľńňóôőöŕřśşšţťůúűüýźžż"), "aaaaacccddeeeeiillnnoooorrsssttuuuuyzzz"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NameToIdentifier(c.name), c.identifier) << c.name;

    // Exactly the 78 letters above change; every other byte passes as it is.
    std::set<unsigned char> letters;
    // After the conversion each letter is a single byte, so the loop collects whole letters and
    // not halves of UTF-8 sequences.
    for (const char c : Cp("ÁĄÂĂÄĆÇČĎĐÉĘËĚÍÎŁĹŃŇÓÔŐÖŔŘŚŞŠŢŤŮÚŰÜÝŹŽŻ"
                           "áąâăäćçčďđéęëěíîłľńňóôőöŕřśşšţťůúűüýźžż"))
        letters.insert(static_cast<unsigned char>(c));
    // Guards the loop below. If two letters had been converted to the same byte, the set would be
    // smaller and the wrong bytes would be expected to pass unchanged.
    ASSERT_EQ(letters.size(), 78u);
    for (int b = 1; b < 256; ++b) {
        // The space is left out because it vanishes instead of passing through. Byte 0 is not
        // covered, as the loop starts at 1.
        if (b == ' ' || letters.contains(static_cast<unsigned char>(b))) continue;
        const std::string one(1, static_cast<char>(b));
        EXPECT_EQ(NameToIdentifier(one), one) << b;
    }
}

namespace {

/// A program folder with a styles folder.
class StyleFiles : public ::testing::Test {
protected:
    // Saving does not create this folder, so a test that saves needs it to be there. Members are
    // constructed before this body runs, which is why dir can be used here although it is declared
    // further down.
    StyleFiles() { std::filesystem::create_directory(dir / "styles"); }
    // The name is given with its extension, so that tests can also create files the styles code
    // has to pass over, such as readme.txt or Upper.INI. The text may have either kind of line
    // end.
    void Style(const std::string& name, const std::string& text) {
        WriteFile(dir / ("styles/" + name), text);
    }
    TempDir dir;
};

} // namespace

TEST_F(StyleFiles, LoadTakesDefaultsForWhatIsMissing) {
    Style("Only.ini", "[Komentar]\r\nFont.Style.I=ano\r\n");
    THTMLStyles style = EveryFieldSet(); // nothing of the earlier style survives a load
    LoadStyle(dir.Dir(), "Only", style);
    for (const THighlightItem item : AllHighlightItems) {
        THTMLStyle expected = LoadedDefault();
        // The one key in the file belongs to this category. The other categories have no section
        // at all and must still be reset.
        expected.FontStyleI = item == hiComment;
        EXPECT_EQ(style[item], expected) << item;
    }
    // Filled again, because after the first load the style already holds defaults, and a load that
    // did nothing would pass the check. A missing file is no error: it gives the same as a file
    // without keys.
    style = EveryFieldSet();
    LoadStyle(dir.Dir(), "Missing", style);
    for (const THTMLStyle& s : style)
        EXPECT_EQ(s, LoadedDefault());
}

TEST_F(StyleFiles, LoadReadsEveryKey) {
    // Besides giving each key a value, the file varies the spelling: section and key in lower
    // case, several words for true, colours as a name, in hex and in decimal, a font name in
    // quotes and a size with blanks around it. Quotes and outer blanks must be gone from the
    // loaded values.
    Style("All.ini", "[cislice]\n"
                     "font.style.b=Ano\nFont.Style.I=yes\nFont.Style.U=1\nFont.Style.S=TRUE\n"
                     "Font.Size=2\nFont.Color=clRed\nFont.UseColor=Ne\nFont.Name=\"Courier New\"\n"
                     "Background.Color=$00FFFFFF\nBackground.UseColor=Ja\n"
                     "Background.Block=ano\nBorder.Size= 3 \nBorder.Color=255\n"
                     "Border.UseColor=ANO\nBorder.Style=dashed\n");
    THTMLStyles style;
    LoadStyle(dir.Dir(), "All", style);
    // Every field is assigned below, so it does not matter here that this starts from the
    // constructed defaults and not from LoadedDefault.
    THTMLStyle expected;
    expected.FontStyleB = expected.FontStyleI = expected.FontStyleU = expected.FontStyleS = true;
    expected.FontSize = "2";
    expected.FontColor = 0xFF;
    expected.FontUseColor = false;
    expected.FontName = "Courier New";
    expected.BackgroundColor = 0xFFFFFF;
    expected.BackgroundUseColor = expected.BackgroundBlock = expected.BorderUseColor = true;
    expected.BorderSize = "3";
    expected.BorderColor = 0xFF;
    expected.BorderStyle = "dashed";
    EXPECT_EQ(style[hiNumber], expected);
    // The values of one section must not leak into the category next to it.
    EXPECT_EQ(style[hiString], LoadedDefault());
}

TEST_F(StyleFiles, ABadColourStopsTheLoadAfterTheCategoriesBeforeIt) {
    Style("Bad.ini", "[Normalni text]\nFont.Style.B=Ano\n[Komentar]\nFont.Style.I=Ano\n"
                     "Background.Color=purple\n[Retezec]\nFont.Style.U=Ano\n");
    // LoadStyle fills the caller's style category by category, so an exception leaves it partly
    // new. Known contents beforehand make it possible to tell which categories were reached.
    THTMLStyles style = EveryFieldSet();
    const THTMLStyles old = style;
    try {
        LoadStyle(dir.Dir(), "Bad", style);
        FAIL() << "loaded a bad colour";
    } catch (const EConvertError& e) {
        // The message of the colour conversion comes first, then the place in brackets: full path,
        // section and key, so that the user can find the line.
        EXPECT_EQ(e.what(), "'purple' is not a valid integer value (" + dir.Dir() +
                                "styles/Bad.ini, [Komentar] Background.Color)");
    }
    THTMLStyle bold = LoadedDefault();
    bold.FontStyleB = true;
    EXPECT_EQ(style[hiNormalText], bold);
    // This category has no section in the file but comes before the bad one, so it has already
    // been set to the defaults when the load stops.
    EXPECT_EQ(style[hiKeyword], LoadedDefault());
    // The bad category keeps its old values as a whole, even though a valid key stands before the
    // colour in its section: a category is stored only when all its keys have been read. The later
    // ones are never reached, not even hiString with its valid section.
    for (const THighlightItem item : {hiComment, hiString, hiNumber, hiAssembler})
        EXPECT_EQ(style[item], old[item]) << item;
}

TEST(StyleValues, SizesAreNumbersAndBorderStylesAreBorderStyleWords) {
    // The pattern is one optional sign, digits, and optionally a point with at least one digit
    // after it. So ".8" passes while "1." does not, and leading zeros do no harm.
    for (const char* number : {"0", "2", "+1", "-1", "1.5", ".8", "007", "10.25"})
        EXPECT_TRUE(IsStyleNumber(number)) << number;
    // Units are refused because the markup adds its own: a border size "1" becomes "1px", and
    // "1px" would become "1pxpx". The last two would end an attribute or the style sheet if they
    // reached a page.
    for (const char* other : {"", "1.", ".", "+", "-", "1px", "1em", "1,5", "1e3", " 1", "1 ",
                              "--1", "+-1", "1.2.3", "0x10", "%s", "1\"", "1;}</style>"})
        EXPECT_FALSE(IsStyleNumber(other)) << other;
    // The letter case does not matter, but the text must be exactly one word of the list.
    // "inherit" and "thick" are CSS words elsewhere and are still refused.
    for (const char* word : {"solid", "SOLID", "Dotted", "dashed", "double", "groove", "ridge",
                             "inset", "outset", "none", "hidden"})
        EXPECT_TRUE(IsBorderStyleWord(word)) << word;
    for (const char* other : {"", "thick", "solid red", "solid;", " solid", "inherit", "<b>"})
        EXPECT_FALSE(IsBorderStyleWord(other)) << other;
}

// A size that is no number or a border style that is no border style word is the style file's
// error, named like a bad colour: the file, the section, the key; the category keeps its old
// values. Empty values are no error.
TEST_F(StyleFiles, ASizeOrBorderStyleOfTheWrongKindStopsTheLoad) {
    // Value is what stands in the file, Message quotes what the load made of it. The outer quotes
    // of "  2  " are removed but the blanks inside them stay, so it is no number, whereas the
    // unquoted " +2 " further down is trimmed and accepted.
    const struct {
        const char* Key;
        const char* Value;
        const char* Message;
    } cases[] = {
        {"Font.Size", "x;}</style><script>alert(1)</script><style>",
         "'x;}</style><script>alert(1)</script><style>' is not a valid number"},
        {"Font.Size", "120%", "'120%' is not a valid number"},
        {"Border.Size", "1px", "'1px' is not a valid number"},
        {"Border.Size", "\"  2  \"", "'  2  ' is not a valid number"},
        {"Border.Style", "solid\" onmouseover=\"x",
         "'solid\" onmouseover=\"x' is not a valid "
         "border style"},
        {"Border.Style", "thick", "'thick' is not a valid border style"},
    };
    for (const auto& c : cases) {
        // The bad key follows a complete good section and a good key of its own section. The first
        // must take effect, the second must not.
        Style("Bad.ini",
              std::string("[Normalni text]\nFont.Style.B=Ano\n[Retezec]\nFont.Style.U=Ano\n") +
                  c.Key + "=" + c.Value + "\n");
        THTMLStyles style = EveryFieldSet();
        const THTMLStyles old = style;
        try {
            LoadStyle(dir.Dir(), "Bad", style);
            ADD_FAILURE() << "loaded " << c.Key << "=" << c.Value;
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.what(), std::string(c.Message) + " (" + dir.Dir() +
                                    "styles/Bad.ini, [Retezec] " + c.Key + ")");
        }
        THTMLStyle bold = LoadedDefault();
        bold.FontStyleB = true;
        EXPECT_EQ(style[hiNormalText], bold) << c.Key;
        EXPECT_EQ(style[hiString], old[hiString]) << c.Key;
    }
    // Accepted values are stored as text and not normalised: the plus sign stays in "+2" and
    // Groove keeps its capital. Two quotes with nothing between them count as an empty value,
    // which is not checked as a number.
    Style("Good.ini", "[Retezec]\nFont.Size=\"\"\nBorder.Size= +2 \nBorder.Style=Groove\n");
    THTMLStyles style;
    LoadStyle(dir.Dir(), "Good", style);
    EXPECT_EQ(style[hiString].FontSize, "");
    EXPECT_EQ(style[hiString].BorderSize, "+2");
    EXPECT_EQ(style[hiString].BorderStyle, "Groove");
}

TEST_F(StyleFiles, SaveWritesAllKeysAndLoadsBack) {
    const THTMLStyles style = EveryFieldSet();
    // The last of these arguments is the read-only flag. With true the call would do nothing and
    // the load below would find no file.
    SaveStyle(dir.Dir(), "Mine", style, false);
    THTMLStyles loaded;
    LoadStyle(dir.Dir(), "Mine", loaded);
    EXPECT_EQ(loaded, style);

    const std::string text = ReadFile(dir / "styles/Mine.ini");
    // The expected text fixes the order of the keys, the CRLF line ends and the blank line between
    // sections. It also shows the written forms: flags as Ano or Ne, 0x80000005 by its name
    // clWindow, and -1, which has no name, as $FFFFFFFF.
    const std::string first = "[Normalni text]\r\n"
                              "Font.Style.B=Ano\r\n"
                              "Font.Style.I=Ano\r\n"
                              "Font.Style.U=Ano\r\n"
                              "Font.Style.S=Ano\r\n"
                              "Font.Size=1.5\r\n"
                              "Font.Color=$00563412\r\n"
                              "Font.UseColor=Ne\r\n"
                              "Font.Name=" +
                              Cp("Courier New; Písmo") +
                              "\r\n"
                              "Background.Color=clWindow\r\n"
                              "Background.UseColor=Ano\r\n"
                              "Background.Block=Ano\r\n"
                              "Border.Size=1\r\n"
                              "Border.Color=$FFFFFFFF\r\n"
                              "Border.UseColor=Ano\r\n"
                              "Border.Style=dotted\r\n"
                              "\r\n"
                              "[Klicove slovo]\r\n";
    // Cutting the text to the expected length makes a failure print only the part that matters.
    EXPECT_EQ(text.substr(0, first.size()), first);
    // Position of the last section found. Each further section must not start before it, so the
    // file follows the order of StyleSectionNames.
    std::size_t at = 0;
    for (const char* section : StyleSectionNames) {
        const std::size_t found = text.find(std::string("[") + section + "]\r\n");
        ASSERT_NE(found, std::string::npos) << section;
        EXPECT_GE(found, at) << section;
        at = found;
    }
    // The blank line separates sections only; none follows the last key.
    EXPECT_TRUE(text.ends_with("Border.Style=dotted\r\n"));

    // Empty strings are written as keys with empty values.
    SaveStyle(dir.Dir(), "Plain", THTMLStyles{}, false);
    const std::string plain = ReadFile(dir / "styles/Plain.ini");
    // Ne has to be written out. If the key were left out as a default, the next load would take
    // the flag as true and the style would have changed.
    EXPECT_NE(plain.find("Font.Size=\r\nFont.Color=clBlack\r\nFont.UseColor=Ne\r\nFont.Name=\r\n"),
              std::string::npos);
}

TEST_F(StyleFiles, SaveKeepsWhatElseTheFileHolds) {
    // The file holds a comment, a key the program does not know and a foreign section, all with
    // plain LF line ends.
    Style("Kept.ini", "; my style\n[Komentar]\nFont.Style.I=Ano\nNote=mine\n\n[Other]\nx=1\n");
    THTMLStyles style;
    LoadStyle(dir.Dir(), "Kept", style);
    style[hiComment].FontStyleB = true;
    SaveStyle(dir.Dir(), "Kept", style, false);
    const std::string text = ReadFile(dir / "styles/Kept.ini");
    // Keys already present keep their place and the missing ones are added at the end of the
    // section, so Font.Style.B lands after the foreign Note. All lines come out with CRLF,
    // whatever they had before.
    EXPECT_TRUE(text.starts_with("; my style\r\n[Komentar]\r\nFont.Style.I=Ano\r\nNote=mine\r\n"
                                 "Font.Style.B=Ano\r\n"));
    EXPECT_NE(text.find("\r\n[Other]\r\nx=1\r\n"), std::string::npos);
    THTMLStyles loaded;
    LoadStyle(dir.Dir(), "Kept", loaded);
    EXPECT_EQ(loaded, style);
}

TEST_F(StyleFiles, TheDarkPartnerIsReadAndWrittenApartFromTheCategories) {
    // Section and key are in another letter case than usual, and the value has quotes and blanks
    // around it. All of that must still give the bare name Night.
    Style("Day.ini", "[styl]\ndark.partner= \"Night\" \n[Komentar]\nFont.Style.I=Ano\n");
    THTMLStyles style;
    // Starts with a text of its own, so that the check below proves that the load has written to
    // it.
    std::string partner = "old";
    LoadStyle(dir.Dir(), "Day", style, &partner);
    EXPECT_EQ(partner, "Night");
    EXPECT_TRUE(style[hiComment].FontStyleI);

    // Saved without a partner given, the key stays as it stands; given, it is replaced.
    SaveStyle(dir.Dir(), "Day", style, false);
    LoadStyle(dir.Dir(), "Day", style, &partner);
    EXPECT_EQ(partner, "Night");
    const std::string moon = "Moon";
    // The pointer tells three cases apart: null leaves the key alone, a name replaces it, and an
    // empty string empties an existing key without creating a new one.
    SaveStyle(dir.Dir(), "Day", style, false, &moon);
    LoadStyle(dir.Dir(), "Day", style, &partner);
    EXPECT_EQ(partner, "Moon");
    const std::string none;
    SaveStyle(dir.Dir(), "Day", style, false, &none);
    LoadStyle(dir.Dir(), "Day", style, &partner);
    EXPECT_EQ(partner, "");
    // The key stays in the file with an empty value and in the file's own spelling, not removed
    // and not renamed.
    EXPECT_NE(ReadFile(dir / "styles/Day.ini").find("dark.partner=\r\n"), std::string::npos);

    // A style that never had a partner gets no key for none.
    SaveStyle(dir.Dir(), "Plain", style, false, &none);
    EXPECT_EQ(ReadFile(dir / "styles/Plain.ini").find("Partner"), std::string::npos);
    LoadStyle(dir.Dir(), "Missing", style, &partner);
    EXPECT_EQ(partner, "");
}

TEST_F(StyleFiles, SaveDoesNothingReadOnlyOrWithoutAName) {
    // The LF line ends matter: a save writes CRLF, so the last check would notice even a rewrite
    // with the same values.
    Style("Old.ini", "[Komentar]\nFont.Style.I=Ano\n");
    SaveStyle(dir.Dir(), "Old", EveryFieldSet(), true);
    SaveStyle(dir.Dir(), "New", EveryFieldSet(), true);
    SaveStyle(dir.Dir(), "", EveryFieldSet(), false);
    // Neither New.ini nor a bare ".ini" has appeared. All three calls return without an exception,
    // so a caller cannot tell from the call that nothing was written.
    EXPECT_EQ(ListFolder(dir / "styles"), "Old.ini\n");
    EXPECT_EQ(ReadFile(dir / "styles/Old.ini"), "[Komentar]\nFont.Style.I=Ano\n");
}

TEST_F(StyleFiles, SaveFailuresNameTheFileAndKeepTheOld) {
    Style("Old.ini", "[Komentar]\nFont.Style.I=Ano\n");
    // The program folder ends with a slash, as dir.Dir() does, because paths are formed by putting
    // "styles/" directly after it.
    const std::string noStyles = dir / "elsewhere/";
    const std::string noName = "no file can have the style's name";
    // Two kinds of reason: the system's text when the file cannot be created, and a fixed sentence
    // when the name itself is refused. The name with the NUL byte is built with its length of 5,
    // since from the bare literal the string would end after "Old" and the save would succeed.
    const struct {
        std::string programDir;
        std::string name;
        std::string reason;
    } cases[] = {
        {noStyles, "Normal", std::system_category().message(ENOENT)}, // no styles folder
        {dir.Dir(), "sub/Old", noName}, // a folder separator cannot be part of a name
        {dir.Dir(), "../Old", noName},
        {dir.Dir(), std::string("Old\0x", 5), noName}, // nor can a NUL byte
        {dir.Dir(), std::string(300, 'n'), std::system_category().message(ENAMETOOLONG)},
    };
    for (const auto& c : cases) {
        try {
            SaveStyle(c.programDir, c.name, EveryFieldSet(), false);
            ADD_FAILURE() << "saved " << c.name;
        } catch (const EInOutError& e) {
            // (a message is cut at a NUL byte)
            EXPECT_STREQ(e.what(), ("Unable to write to " + StyleFilePath(c.programDir, c.name) +
                                    ": " + c.reason)
                                       .c_str());
        }
    }
    // No temporary file may be left behind after a failure, neither beside the styles nor in the
    // program folder, where "../Old" points.
    EXPECT_EQ(ListFolder(dir.Dir()), "styles\n");
    EXPECT_EQ(ListFolder(dir / "styles"), "Old.ini\n");
    EXPECT_EQ(ReadFile(dir / "styles/Old.ini"), "[Komentar]\nFont.Style.I=Ano\n");
}

TEST_F(StyleFiles, ANameThatNoFileCanHaveLoadsTheDefaults) {
    // Lies one level above the styles folder and sets italic. If "../Outside" were simply joined
    // to the path, this file would be read and the comparison with the defaults would fail.
    WriteFile(dir / "Outside.ini", "[Komentar]\nFont.Style.I=Ano\n");
    Style("Old.ini", "[Komentar]\nFont.Style.I=Ano\n");
    for (const std::string& name : {std::string("../Outside"), std::string("Old\0x", 5)}) {
        THTMLStyles style = EveryFieldSet();
        LoadStyle(dir.Dir(), name, style);
        for (const THTMLStyle& s : style)
            EXPECT_EQ(s, LoadedDefault()) << name;
    }
}

// A style name finds its file whatever the letter case of either, for loading and saving alike.
TEST_F(StyleFiles, NamesMatchTheirFileInAnyCase) {
    Style("Dark.ini", "[Komentar]\r\nFont.Style.I=Ano\r\n");
    // These two names differ only in case, so the test needs a file system that tells them apart.
    Style("two.ini", "");
    Style("TWO.ini", "");
    std::filesystem::create_directory(dir / "styles/Folder.ini");
    // An exact match wins, so "two" finds two. "Two" matches neither file exactly and gets TWO,
    // the one that sorts first by bytes. A folder is no style even with the right ending, and an
    // empty Found means that there is no such style.
    const struct {
        std::string Name;
        std::optional<std::string> Found;
    } cases[] = {
        {"Dark", "Dark"}, {"dark", "Dark"}, {"DARK", "Dark"},
        {"two", "two"},   {"Two", "TWO"},   {"folder", {}},
        {"Missing", {}},  {"", {}},         {"../styles/Dark", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindStyleName(dir.Dir(), c.Name), c.Found) << c.Name;

    THTMLStyles style;
    LoadStyle(dir.Dir(), "dARK", style);
    EXPECT_TRUE(style[hiComment].FontStyleI);
    style[hiKeyword].FontStyleB = true;
    SaveStyle(dir.Dir(), "dark", style, false); // into Dark.ini, not a second file
    EXPECT_EQ(ListFolder(dir / "styles"), "Dark.ini\nFolder.ini\nTWO.ini\ntwo.ini\n");
    // The assignment inside the argument clears the style and then passes that same object on, so
    // the bold keyword can only come from the file.
    LoadStyle(dir.Dir(), "Dark", style = {});
    EXPECT_TRUE(style[hiKeyword].FontStyleB);
}

TEST_F(StyleFiles, ListTakesPlainIniFilesSortedWithoutRegardToCase) {
    // Only a lower-case ".ini" with something before it is taken, so ".INI", ".ini" and Upper.INI
    // are passed over. The listed name ends at the first dot, which makes my.theme.ini appear as
    // "my".
    for (const char* name : {"Normal.ini", "dark.ini", "my.theme.ini", ".INI", ".ini", "ABC.ini",
                             "abc.ini", "readme.txt", "Upper.INI", "ini"})
        Style(name, "");
    std::filesystem::create_directory(dir / "styles/folder.ini");
    // Link targets are relative to the folder of the link. A link to a file is listed like the
    // file itself, one that leads nowhere is left out.
    std::filesystem::create_symlink("dark.ini", dir / "styles/link.ini");
    std::filesystem::create_symlink("missing.ini", dir / "styles/broken.ini");

    const std::vector<std::string> names{"ABC", "abc", "dark", "link", "my", "Normal"};
    // Selected is an index into names. An exact match comes first, then the first match in any
    // case: "abc" gives 1, but "aBc" gives 0, where ABC stands. Without a match the first entry is
    // selected.
    const struct {
        const char* current;
        int selected;
    } cases[] = {{"NORMAL", 5}, {"Normal", 5}, {"abc", 1},  {"ABC", 0},
                 {"aBc", 0},    {"Dark", 2},   {"none", 0}, {"", 0}};
    for (const auto& c : cases) {
        const StyleList list = ListStyles(dir.Dir(), c.current);
        EXPECT_EQ(list.Names, names);
        EXPECT_EQ(list.Selected, c.selected) << c.current;
    }
    // The listed name "my" reads my.ini, which does not exist.
    THTMLStyles style = EveryFieldSet();
    LoadStyle(dir.Dir(), "my", style);
    EXPECT_EQ(style[hiNormalText], LoadedDefault());
}

TEST_F(StyleFiles, ListOfAMissingFolderIsEmpty) {
    const StyleList list = ListStyles(dir.Dir(), "Normal");
    EXPECT_TRUE(list.Names.empty());
    // With no names there is no first entry to fall back on, so the index is -1. Callers must test
    // for it before using it as an index.
    EXPECT_EQ(list.Selected, -1);
}

namespace {

/// The modification time of a file, and setting it back.
timespec ModificationTime(const std::string& path) {
    // The word struct is needed, because stat is also the name of the function called below.
    struct stat st {};
    // An exception fits here because the function must return a time; the test framework reports
    // it as a failure of the running test.
    if (::stat(path.c_str(), &st) != 0) throw std::runtime_error("stat " + path);
    return st.st_mtim;
}
void SetModificationTime(const std::string& path, timespec when) {
    // The first entry is the access time, which UTIME_OMIT leaves as it is, the second the
    // modification time. Both are given to the nanosecond, so a time that was read can be put back
    // exactly.
    const timespec times[2] = {{0, UTIME_OMIT}, when};
    if (::utimensat(AT_FDCWD, path.c_str(), times, 0) != 0)
        throw std::runtime_error("utimensat " + path);
}
/// Overwrites the file's bytes where it stands: the same inode.
void Overwrite(const std::string& path, const std::string& text) {
    // Opening for reading and writing with trunc empties the existing file and keeps its inode.
    // The stream is flushed and closed when the function returns; a modification time must be set
    // after that, since the write itself changes it.
    std::ofstream out(path, std::ios::binary | std::ios::in | std::ios::out | std::ios::trunc);
    out << text;
}

} // namespace

TEST_F(StyleFiles, CacheReadsTheFileAgainWhenItsIdentitySizeOrTimeHasChanged) {
    // Bold and italic texts differ in one letter and so have equal length, while the third is 18
    // bytes longer. The cases below rely on this to change the size or to keep it.
    const std::string bold = "[Komentar]\r\nFont.Style.B=Ano\r\n";
    const std::string italic = "[Komentar]\r\nFont.Style.I=Ano\r\n"; // the same size
    const std::string underlinedToo = "[Komentar]\r\nFont.Style.I=Ano\r\nFont.Style.U=Ano\r\n";
    const auto comment = [](bool b, bool i, bool u) {
        THTMLStyle s = LoadedDefault();
        s.FontStyleB = b;
        s.FontStyleI = i;
        s.FontStyleU = u;
        return s;
    };
    // Each case changes the file in one way between two loads through the same cache.
    // std::function is used because each lambda has a type of its own and the array needs a single
    // one.
    struct Case {
        const char* What;
        std::function<void(const std::string& path)> Change;
        THTMLStyle Expected; ///< the comment category after the change
    };
    const Case cases[] = {
        {"unchanged", [](const std::string&) {}, comment(true, false, false)},
        {"replaced by a new file of the same size and time",
         [&](const std::string& path) {
             // Only the identity of the file changes here. The time is set on the new file before
             // the rename, which moves it over the old name without touching that time.
             const timespec t = ModificationTime(path);
             WriteFile(path + ".new", italic);
             SetModificationTime(path + ".new", t);
             std::filesystem::rename(path + ".new", path);
         },
         comment(false, true, false)},
        {"rewritten in place, the same size, a new time",
         [&](const std::string& path) {
             timespec t = ModificationTime(path);
             Overwrite(path, italic);
             // Ten seconds ahead, so that the times differ for certain. Two writes in quick
             // succession could otherwise get the same time from a coarse file system clock.
             t.tv_sec += 10;
             SetModificationTime(path, t);
         },
         comment(false, true, false)},
        {"rewritten in place, another size, the old time",
         [&](const std::string& path) {
             // Putting the old time back leaves the size as the only difference.
             const timespec t = ModificationTime(path);
             Overwrite(path, underlinedToo);
             SetModificationTime(path, t);
         },
         comment(false, true, true)},
        // What the cache goes by: a change that leaves identity, size and time is not seen.
        {"rewritten in place, the same size and time",
         [&](const std::string& path) {
             const timespec t = ModificationTime(path);
             Overwrite(path, italic);
             SetModificationTime(path, t);
         },
         comment(true, false, false)},
        {"removed", [](const std::string& path) { std::filesystem::remove(path); },
         LoadedDefault()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        Style("Cached.ini", bold);
        // A new cache for each case, so that nothing remembered from the previous one can take
        // part.
        StyleFileCache cache;
        THTMLStyles style;
        cache.Load(dir.Dir(), "Cached", style);
        // ASSERT, because without a correct first load in the cache the comparison after the
        // change would prove nothing.
        ASSERT_EQ(style[hiComment], comment(true, false, false));
        c.Change(dir / "styles/Cached.ini");
        style = EveryFieldSet(); // a load from the cache also sets every field
        cache.Load(dir.Dir(), "Cached", style);
        EXPECT_EQ(style[hiComment], c.Expected);
        EXPECT_EQ(style[hiKeyword], LoadedDefault());
    }
}

TEST_F(StyleFiles, CacheFollowsTheNameAndKeepsNoFailedLoad) {
    Style("One.ini", "[Cislice]\r\nFont.Style.B=Ano\r\n");
    Style("Two.ini", "[Cislice]\r\nFont.Style.S=Ano\r\n");
    Style("Bad.ini", "[Cislice]\r\nFont.Color=purple\r\n");
    // One cache serves several names in turn, so the name must be part of what decides whether its
    // contents still hold.
    StyleFileCache cache;
    THTMLStyles style;
    cache.Load(dir.Dir(), "One", style);
    EXPECT_TRUE(style[hiNumber].FontStyleB);
    cache.Load(dir.Dir(), "Two", style);
    EXPECT_FALSE(style[hiNumber].FontStyleB);
    EXPECT_TRUE(style[hiNumber].FontStyleS);
    // The second attempt is the point: if the failed load had been remembered as the current file,
    // this call would return without an exception.
    for (int attempt = 0; attempt < 2; ++attempt)
        EXPECT_THROW(cache.Load(dir.Dir(), "Bad", style), EConvertError) << attempt;
    // After the failure the earlier style loads in full, and nothing of Two or Bad is left in it.
    cache.Load(dir.Dir(), "One", style);
    EXPECT_TRUE(style[hiNumber].FontStyleB);
    EXPECT_FALSE(style[hiNumber].FontStyleS);
}

TEST_F(StyleFiles, RenameNeverReplacesAndChangesNothingWhenItFails) {
    Style("Dark.ini", "dark");
    Style("Normal.ini", "normal");
    RenameStyle(dir.Dir(), "Dark", "Night");
    EXPECT_EQ(ListFolder(dir / "styles"), "Night.ini\nNormal.ini\n");
    EXPECT_EQ(ReadFile(dir / "styles/Night.ini"), "dark");

    // In turn: the target exists, the source is missing, the new name holds a folder separator,
    // the new name is empty. Each must leave both files as they were.
    const struct {
        const char *from, *to;
    } failing[] = {{"Night", "Normal"}, {"Missing", "Other"}, {"Night", "a/b"}, {"Night", ""}};
    for (const auto& c : failing) {
        EXPECT_THROW(RenameStyle(dir.Dir(), c.from, c.to), EInOutError) << c.from << " " << c.to;
        EXPECT_EQ(ListFolder(dir / "styles"), "Night.ini\nNormal.ini\n");
        EXPECT_EQ(ReadFile(dir / "styles/Normal.ini"), "normal");
    }
    // No failure is needed for the case without an exception, as the loop above has already shown
    // that this pair throws. Here only the message counts, which names both full paths and then
    // the system's reason.
    try {
        RenameStyle(dir.Dir(), "Night", "Normal");
    } catch (const EInOutError& e) {
        EXPECT_EQ(std::string(e.what()), "Unable to rename " + dir.Dir() + "styles/Night.ini to " +
                                             dir.Dir() + "styles/Normal.ini: File exists");
    }
}

TEST_F(StyleFiles, DeleteRemovesOnlyThatStyle) {
    Style("Dark.ini", "dark");
    Style("Normal.ini", "normal");
    DeleteStyle(dir.Dir(), "Dark");
    DeleteStyle(dir.Dir(), "Dark"); // gone already: nothing to do
    DeleteStyle(dir.Dir(), "");
    EXPECT_EQ(ListFolder(dir / "styles"), "Normal.ini\n");

    // A folder with a style's file name is not deleted, not even an empty one. Unlike a missing
    // file, it is reported as an error.
    std::filesystem::create_directory(dir / "styles/Folder.ini");
    EXPECT_THROW(DeleteStyle(dir.Dir(), "Folder"), EInOutError);
    EXPECT_TRUE(std::filesystem::is_directory(dir / "styles/Folder.ini"));
}

TEST(StyleNames, EmptyOrSlashOrNulIsNoStyleName) {
    EXPECT_TRUE(IsStyleName("Normal"));
    // Names are bytes of the code page, so one that would not be valid UTF-8 is still a style
    // name.
    EXPECT_TRUE(IsStyleName("Tmav\xFD styl"));
    // The length is given for the last one, because a view made from the bare literal would end at
    // the NUL and be the valid name "a".
    for (const std::string_view bad : {std::string_view(""), std::string_view("a/b"),
                                       std::string_view("/"), std::string_view("a\0b", 3)})
        EXPECT_FALSE(IsStyleName(bad)) << bad;
}

// A style name is Windows-1250 text; its file is named in UTF-8. A name that is not UTF-8 (a
// file an older program named) stands for itself; one with a character Windows-1250 lacks has
// no style name.
TEST(StyleNames, FileNamesAreTheNamesInUtf8) {
    // Pairs that must convert in both directions. One byte above 7F can become two in the file
    // name, as F9 becomes C5 AF; the limit on the length of names depends on this.
    const struct {
        std::string style, file;
    } pairs[] = {
        {"Normal", "Normal"},
        {"M\xF9j styl", "M\xC5\xAFj styl"},                                       // Můj styl
        {"\x8Alehta \x8E\x9Alu\x9D", "\xC5\xA0lehta \xC5\xBD\xC5\xA1lu\xC5\xA5"}, // Šlehta Žšluť
        {"a?b", "a?b"},
    };
    for (const auto& p : pairs) {
        EXPECT_EQ(StyleNameToFileName(p.style), p.file) << p.file;
        EXPECT_EQ(FileNameToStyleName(p.file), p.style) << p.file;
    }
    EXPECT_EQ(FileNameToStyleName("Star\xFD"), "Star\xFD");     // not UTF-8: as it is
    EXPECT_EQ(FileNameToStyleName("\xCE\x9B"), std::nullopt);   // Greek lambda
    EXPECT_EQ(FileNameToStyleName("a\xE2\x82\xACz"), "a\x80z"); // the euro sign is in the page
}

TEST_F(StyleFiles, Utf8NamedFilesAreListedLoadedAndSaved) {
    Style("M\xC5\xAFj styl.ini", "[Komentar]\nFont.Style.I=Ano\n");
    Style("Star\xFD.ini", "[Komentar]\nFont.Style.U=Ano\n"); // an older program's name
    Style("\xCE\x9B.ini", "[Komentar]\nFont.Style.B=Ano\n");
    // The current name is matched in any case here too, although it holds a letter outside ASCII.
    const StyleList list = ListStyles(dir.Dir(), "m\xF9j STYL");
    // The third file has a letter that the code page lacks. It gets no style name and is left out
    // of the list, but the file itself stays untouched, as the folder listings below show.
    EXPECT_EQ(list.Names, (std::vector<std::string>{"M\xF9j styl", "Star\xFD"}));
    EXPECT_EQ(list.Selected, 0);

    THTMLStyles style{};
    LoadStyle(dir.Dir(), "M\xF9j styl", style);
    EXPECT_TRUE(style[hiComment].FontStyleI);
    LoadStyle(dir.Dir(), "Star\xFD", style);
    EXPECT_TRUE(style[hiComment].FontStyleU);
    EXPECT_EQ(FindStyleName(dir.Dir(), "m\xF9J styl"), "M\xF9j styl");

    // Saving goes to the file that holds the style, and a new style gets its UTF-8 name.
    SaveStyle(dir.Dir(), "Star\xFD", style, false);
    // No file has this name in either form, so a new one is created under the UTF-8 name: FD
    // becomes C3 BD. Star, saved just before, keeps its old file with the single byte.
    SaveStyle(dir.Dir(), "Tmav\xFD", style, false);
    RenameStyle(dir.Dir(), "M\xF9j styl", "N\xE1\x9A");
    EXPECT_EQ(ListFolder(dir / "styles"),
              "N\xC3\xA1\xC5\xA1.ini\nStar\xFD.ini\nTmav\xC3\xBD.ini\n\xCE\x9B.ini\n");
    // Deleting finds its file in any letter case too, as loading and saving do.
    DeleteStyle(dir.Dir(), "tmav\xFD");
    EXPECT_EQ(ListFolder(dir / "styles"), "N\xC3\xA1\xC5\xA1.ini\nStar\xFD.ini\n\xCE\x9B.ini\n");
}

TEST(StyleNames, ANewNameThatWouldHideItsFileOrBeTooLongIsRefused) {
    TempDir dir;
    std::filesystem::create_directory(dir / "styles");
    const std::size_t most = MaxStyleFileNameBytes(dir.Dir());
    EXPECT_EQ(most, 251u); // 255 less ".ini"
    // A dot anywhere is refused, because the list cuts a name at its first dot and "v1.2" would
    // appear as "v1". The length is counted in bytes of the UTF-8 file name: 125 letters of two
    // bytes make 250 and fit into 251, while 126 make 252 and do not.
    const struct {
        std::string name;
        StyleNameFault fault;
    } cases[] = {
        {"Normal", StyleNameFault::None},
        {"M\xF9j styl", StyleNameFault::None},
        {"", StyleNameFault::NoFileName},
        {"a/b", StyleNameFault::NoFileName},
        {".", StyleNameFault::Dot},
        {"..", StyleNameFault::Dot},
        {".hidden", StyleNameFault::Dot},
        {"v1.2", StyleNameFault::Dot},
        {std::string(most, 'n'), StyleNameFault::None},
        {std::string(most + 1, 'n'), StyleNameFault::TooLong},
        {std::string(most / 2, '\xF9'), StyleNameFault::None}, // two bytes each in UTF-8
        {std::string(most / 2 + 1, '\xF9'), StyleNameFault::TooLong},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckStyleName(dir.Dir(), c.name), c.fault) << c.name;
}
