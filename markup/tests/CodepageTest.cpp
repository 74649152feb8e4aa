/*
 * Checks the conversions between Windows-1250 and UTF-8: the round trip, characters outside the
 * code page and malformed input.
 */
#include "markup/Codepage.h"

#include <gtest/gtest.h>

using namespace kavro;

TEST(Codepage, RoundTripsEveryByte) {
    std::string all;
    // Includes the five bytes Windows-1250 leaves undefined, which must also survive both ways.
    for (int b = 1; b < 256; ++b)
        all += static_cast<char>(b);
    const std::string utf8 = Cp1250ToUtf8(all);
    EXPECT_TRUE(IsValidUtf8(utf8));
    EXPECT_EQ(Utf8ToCp1250(utf8, Unmappable::QuestionMark), all);
}

TEST(Codepage, CzechLettersAndUnmappables) {
    // The literal is split because "e" would count as another hex digit of the escape.
    EXPECT_EQ(Utf8ToCp1250("Čeština", Unmappable::QuestionMark), "\xC8"
                                                                 "e\x9Atina");
    EXPECT_EQ(Cp1250ToUtf8("\xC8"
                           "e\x9Atina"),
              "Čeština");
    EXPECT_EQ(Utf8ToCp1250("a\xCE\xBB.c", Unmappable::CharacterReference), "a&#955;.c");
    EXPECT_EQ(Utf8ToCp1250("a\xCE\xBB.c", Unmappable::QuestionMark), "a?.c");
    EXPECT_EQ(Utf8ToCp1250("\xF0\x9F\x98\x80", Unmappable::CharacterReference), "&#128512;");
}

TEST(Codepage, InvalidUtf8PassesUnchanged) {
    // In order: a lead byte without its continuation, an overlong slash, a surrogate, a sequence
    // cut short.
    for (const char* bad : {"\xE8x", "\xC0\xAF", "\xED\xA0\x80", "ab\xF0\x9F"}) {
        EXPECT_FALSE(IsValidUtf8(bad)) << bad;
        EXPECT_EQ(Utf8ToCp1250(bad, Unmappable::CharacterReference), bad);
    }
}
