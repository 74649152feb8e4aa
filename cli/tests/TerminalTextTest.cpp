#include "cli/TerminalText.h"

#include <gtest/gtest.h>

using namespace kavro::cli;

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
    const std::string cancelled = "Konverze p\xF8"
                                  "eru\x9A"
                                  "ena."; // "Konverze přerušena."
    EXPECT_EQ(TerminalEncoding("UTF-8").FromCp1250(cancelled), "Konverze p\u0159eru\u0161ena.");
    EXPECT_EQ(TerminalEncoding("utf8").FromCp1250("\xE8"), "\u010D");
    // Latin-2 holds the same letters under other codes for some of them.
    EXPECT_EQ(TerminalEncoding("ISO-8859-2").FromCp1250(cancelled), "Konverze p\xF8"
                                                                    "eru\xB9"
                                                                    "ena.");
    EXPECT_EQ(TerminalEncoding("ISO-8859-2").FromCp1250("x\x81y"), "x?y"); // undefined in 1250

    for (const char* ascii : {"ANSI_X3.4-1968", "NO-SUCH-CODESET"}) {
        const std::string shown = TerminalEncoding(ascii).FromCp1250(cancelled);
        EXPECT_TRUE(shown.starts_with("Konverze p")) << ascii << ": " << shown;
        EXPECT_TRUE(shown.ends_with("ena.")) << ascii << ": " << shown;
        for (const char c : shown)
            EXPECT_LT(static_cast<unsigned char>(c), 0x80) << ascii;
    }
}
