#include "cli/TerminalText.h"

#include <gtest/gtest.h>

using namespace kavro::cli;

// A doubled percent sign is consumed as a pair and gives one: "%%d" becomes "%d", and that d no
// longer starts a directive. A width also makes a directive foreign, so "%5d" stays.
TEST(FormatMessageArg, OnlyTheExpectedDirectiveTakesTheArgument) {
    const struct {
        const char* text;
        char directive;
        const char* expected;
    } cases[] = {
        {"Zkonvertov\xE1no %d soubor\xF9.", 'd', "Zkonvertov\xE1no 12 soubor\xF9."},
        {"%d files", 'd', "12 files"},
        {"Converted: %d", 'd', "Converted: 12"},
        {"100%% done, %d files", 'd', "100% done, 12 files"},
        {"%d of %d", 'd', "12 of %d"}, // one argument, so one directive
        {"%s files", 'd', "%s files"}, // a foreign directive stays as written
        {"%n%x%p %5d %d", 'd', "%n%x%p %5d 12"},
        {"no count", 'd', "no count"},
        {"trailing %", 'd', "trailing %"},
        {"%%d", 'd', "%d"},
        {"Unknown option: %s", 's', "Unknown option: 12"},
        {"%d %s", 's', "%d 12"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatMessageArg(c.text, c.directive, "12"), c.expected) << c.text;
    // The argument itself is never read for directives.
    EXPECT_EQ(FormatMessageArg("Option %s", 's', "-X%d%s%%"), "Option -X%d%s%%");
}

TEST(TerminalEncoding, ConvertsFromTheCodePageOfTheLanguageFiles) {
    // The literal is split because a hex escape takes in every hex digit after it: "\xF8" followed
    // directly by "e" would be read as one longer number.
    const std::string cancelled = "Konverze p\xF8"
                                  "eru\x9A"
                                  "ena."; // "Konverze přerušena."
    EXPECT_EQ(TerminalEncoding("UTF-8").FromCp1250(cancelled), "Konverze p\u0159eru\u0161ena.");
    EXPECT_EQ(TerminalEncoding("utf8").FromCp1250("\xE8"), "\u010D");
    // Latin-2 holds the same letters under other codes for some of them.
    EXPECT_EQ(TerminalEncoding("ISO-8859-2").FromCp1250(cancelled), "Konverze p\xF8"
                                                                    "eru\xB9"
                                                                    "ena.");
    // The undefined byte turns into a single question mark and its neighbours survive.
    EXPECT_EQ(TerminalEncoding("ISO-8859-2").FromCp1250("x\x81y"), "x?y"); // undefined in 1250

    // Neither name offers the two accented letters, and the unknown one must still give plain
    // ASCII. What replaces the letters is left open; only the text around them is fixed.
    for (const char* ascii : {"ANSI_X3.4-1968", "NO-SUCH-CODESET"}) {
        const std::string shown = TerminalEncoding(ascii).FromCp1250(cancelled);
        EXPECT_TRUE(shown.starts_with("Konverze p")) << ascii << ": " << shown;
        EXPECT_TRUE(shown.ends_with("ena.")) << ascii << ": " << shown;
        // Where char is signed, a byte such as 0xF8 is negative and would pass the comparison
        // without the cast.
        for (const char c : shown)
            EXPECT_LT(static_cast<unsigned char>(c), 0x80) << ascii;
    }
}

TEST(EscapeControls, NoControlCharacterReachesTheTerminal) {
    const struct {
        std::string_view text;
        std::string_view shown;
    } cases[] = {
        {"plain name.pas", "plain name.pas"},
        {"a\nb\tc\rd", "a\\nb\\tc\\rd"},
        {"\x1b[31mred\x1b[0m.pas", "\\x1b[31mred\\x1b[0m.pas"},
        {std::string_view("nul\0.pas", 8), "nul\\x00.pas"},
        {"del\x7f", "del\\x7f"},
        {"csi\xc2\x9b"
         "2J",
         "csi\\xc2\\x9b2J"}, // U+009B, the C1 escape
        {"\xc5\xbelu\xc5\xa5ou\xc4\x8dk\xc3\xbd",
         "\xc5\xbelu\xc5\xa5ou\xc4\x8dk\xc3\xbd"}, // letters
        {"\xc2\xa0nbsp", "\xc2\xa0nbsp"},          // U+00A0 stays
        // Bytes that are no part of a UTF-8 character, each on its own.
        {"caf\xe9.pas", "caf\\xe9.pas"},              // Latin-1
        {"cut \xc2", "cut \\xc2"},                    // a lead byte at the end
        {"\x80\xbf", "\\x80\\xbf"},                   // continuation bytes alone
        {"over\xc0\xaf", "over\\xc0\\xaf"},           // an overlong "/"
        {"\xe0\x80\xaf", "\\xe0\\x80\\xaf"},          // overlong in three bytes
        {"sur\xed\xa0\x80", "sur\\xed\\xa0\\x80"},    // a surrogate
        {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"}, // above U+10FFFF
        {"\xe2\x82x", "\\xe2\\x82x"},                 // a sequence cut short
        {"\xf0\x9f\x98\x80 \xe2\x82\xac", "\xf0\x9f\x98\x80 \xe2\x82\xac"}, // four and three bytes
    };
    for (const auto& c : cases)
        EXPECT_EQ(EscapeControls(c.text), c.shown) << c.shown;
}
