/*
 * Checks the conversion between Windows-1250 and UTF-8 in both directions, and the UTF-8 validator
 * beside it. The conversion tests compare whole strings, including what becomes of characters
 * Windows-1250 lacks and of input that is not UTF-8. The validator test runs one table of texts
 * through the one-call check and through a validator fed in pieces, so its state has to carry over
 * from one Feed to the next.
 */
#include "base/Codepage.h"

#include <gtest/gtest.h>

using namespace kavro;

TEST(Codepage, RoundTripsEveryByte) {
    // Byte values without a Windows-1250 character, such as 0x81, must survive the round trip too.
    std::string all;
    for (int b = 1; b < 256; ++b)
        all += static_cast<char>(b);
    const std::string utf8 = Cp1250ToUtf8(all);
    EXPECT_TRUE(IsValidUtf8(utf8));
    EXPECT_EQ(Utf8ToCp1250(utf8, Unmappable::QuestionMark), all);
}

TEST(Codepage, CzechLettersAndUnmappables) {
    EXPECT_EQ(Utf8ToCp1250("Čeština", Unmappable::QuestionMark), "\xC8"
                                                                 "e\x9Atina");
    EXPECT_EQ(Cp1250ToUtf8("\xC8"
                           "e\x9Atina"),
              "Čeština");
    // CE BB is U+03BB: 0x0E * 64 + 0x3B = 955, the number in the reference.
    EXPECT_EQ(Utf8ToCp1250("a\xCE\xBB.c", Unmappable::CharacterReference), "a&#955;.c");
    EXPECT_EQ(Utf8ToCp1250("a\xCE\xBB.c", Unmappable::QuestionMark), "a?.c");
    // Four bytes are one character, U+1F600, so they give one reference and not one for each byte.
    EXPECT_EQ(Utf8ToCp1250("\xF0\x9F\x98\x80", Unmappable::CharacterReference), "&#128512;");
}

TEST(Codepage, InvalidUtf8PassesUnchanged) {
    // In order: a lead byte followed by a letter, an overlong form, a surrogate, and a character
    // cut off after two of its four bytes.
    for (const char* bad : {"\xE8x", "\xC0\xAF", "\xED\xA0\x80", "ab\xF0\x9F"}) {
        EXPECT_FALSE(IsValidUtf8(bad)) << bad;
        EXPECT_EQ(Utf8ToCp1250(bad, Unmappable::CharacterReference), bad);
    }
}

TEST(Codepage, Utf8ValidatorFollowsRfc3629InPiecesOfAnySize) {
    // After 31 letters a two-byte character has its lead byte at offset 31 and its continuation at
    // 32, across the edge of a 32-byte block; after 32 letters it starts the next block.
    const std::string a31(31, 'a'), a32(32, 'a'), a40(40, 'a');
    const struct {
        std::string text;
        bool valid;
        bool nonAscii;
        bool inside; // ends inside a character
    } cases[] = {
        {"", true, false, false},
        {a40 + a40, true, false, false},
        {"\xC2\x80\xDF\xBF", true, true, false},                 // U+0080, U+07FF
        {"\xE0\xA0\x80\xEF\xBF\xBF", true, true, false},         // U+0800, U+FFFF
        {"\xED\x9F\xBF\xEE\x80\x80", true, true, false},         // either side of the surrogates
        {"\xF0\x90\x80\x80\xF4\x8F\xBF\xBF", true, true, false}, // U+10000, U+10FFFF
        {a31 + "\xC3\xA9" + a40, true, true, false},             // at the end of a 32-byte run
        {a32 + "\xC3\xA9" + a31, true, true, false},
        {a40 + "\xE6\x97\xA5", true, true, false},
        {"\xC0\xAF", false, true, false}, // overlong "/"
        {"\xC1\xBF", false, true, false},
        {"\xE0\x9F\xBF", false, true, false},
        {"\xF0\x8F\xBF\xBF", false, true, false},
        {"\xED\xA0\x80", false, true, false}, // surrogates
        {"\xED\xBF\xBF", false, true, false},
        {"\xF4\x90\x80\x80", false, true, false}, // above U+10FFFF
        {"\xF5\x80\x80\x80", false, true, false},
        {"\xFF", false, true, false},
        {a40 + "\x80", false, true, false}, // a continuation byte alone
        {"\xC3" + a40, false, true, false}, // a lead byte without its continuation
        {"\xE6\x97" + a31, false, true, false},
        {a31 + "\xE8", false, true, true}, // cut at the end
        {"\xF0\x9F\x98", false, true, true},
    };
    for (const auto& c : cases) {
        const auto check = [&](const Utf8Validator& v, const std::string& how) {
            EXPECT_EQ(v.Valid(), c.valid) << how << ": " << Cp1250ToUtf8(c.text);
            EXPECT_EQ(v.SawNonAscii(), c.nonAscii) << how << ": " << Cp1250ToUtf8(c.text);
            EXPECT_EQ(v.InsideCharacter(), c.inside) << how << ": " << Cp1250ToUtf8(c.text);
            // A text cut inside a character is not valid, yet has not failed either: further bytes
            // could still complete it.
            EXPECT_EQ(v.Failed(), !c.valid && !c.inside) << how << ": " << Cp1250ToUtf8(c.text);
        };
        EXPECT_EQ(IsValidUtf8(c.text), c.valid) << Cp1250ToUtf8(c.text);
        // Both ends are included, so the first and last rounds also feed an empty piece, which
        // must change nothing.
        for (std::size_t cut = 0; cut <= c.text.size(); ++cut) {
            Utf8Validator v;
            v.Feed(std::string_view(c.text).substr(0, cut));
            v.Feed(std::string_view(c.text).substr(cut));
            check(v, "cut at " + std::to_string(cut));
        }
        Utf8Validator byBytes;
        for (const char b : c.text)
            byBytes.Feed(&b, 1);
        check(byBytes, "byte by byte");
    }
}
