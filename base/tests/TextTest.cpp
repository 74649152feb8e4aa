/*
 * Pins down the ASCII text helpers: which strings convert to a 32-bit integer and which are
 * refused, the error text of the throwing variant, and case folding and blank trimming.
 */
#include "base/Text.h"
#include "base/Errors.h"

#include <gtest/gtest.h>

using namespace kavro;

TEST(Text, ParseInteger) {
    // Hex digits fill the 32-bit pattern, so "$80000005" gives -2147483643, while decimal
    // 2147483648 is refused; leading zeros don't count towards the width.
    const struct {
        const char* text;
        std::optional<std::int32_t> value;
    } cases[] = {
        {"0", 0},
        {"42", 42},
        {"-3", -3},
        {"+7", 7},
        {"$FF", 255},
        {"0x1", 1},
        {"0X1f", 31},
        {"x10", 16},
        {"X10", 16},
        {"$80000005", static_cast<std::int32_t>(0x80000005u)},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"2147483648", std::nullopt},
        {"$123456789", std::nullopt},
        {"$0000000FF", 255},
        {"0x000000000000", 0},
        {"x0080000005", static_cast<std::int32_t>(0x80000005u)},
        {"$100000000", std::nullopt},
        {"", std::nullopt},
        {"abc", std::nullopt},
        {"1 ", std::nullopt},
        {" 1", std::nullopt},
        {"12a", std::nullopt},
        {"$", std::nullopt},
        {"0x", std::nullopt},
        {"-", std::nullopt},
        {"-$1", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseInteger(c.text), c.value) << c.text;
}

TEST(Text, StrToIntRaisesTheConversionError) {
    EXPECT_EQ(StrToInt("$10"), 16);
    try {
        StrToInt("12a");
        // Reached only if nothing was thrown; without it a missing exception would pass unnoticed.
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "'12a' is not a valid integer value");
    }
}

TEST(Text, CaseAndBlanks) {
    EXPECT_EQ(UpperAscii("autodetekce\xE8"), "AUTODETEKCE\xE8");
    EXPECT_TRUE(SameTextAscii("Normal", "NORMAL"));
    // These bytes differ only by 0x20, as "a" and "A" do, so folding beyond ASCII letters would
    // make them equal.
    EXPECT_FALSE(SameTextAscii("\xE8", "\xC8"));
    EXPECT_EQ(TrimBlanks(" \tab c\t "), "ab c");
    EXPECT_EQ(TrimLeftBlanks("  a "), "a ");
}
