// The keyword tables and the two word tests.
#include "engine/Keywords.h"

#include "base/Text.h"

#include <gtest/gtest.h>

#include <string>

namespace kavro {
namespace {

// Checks the keyword lookup of each language against its table: entries must be found in stored,
// lower and upper case, and near misses must not. The tests walk KeywordTable and put its entries
// to IsKeyword, then to ContainsPadded of the matching set, which must give the same answer.
// Hand-picked words cover case folding, the words with "#" and the start of a number. The
// languages listed here are the ones with entries; slText and slUnknown have empty tables.
constexpr TSourceLanguage LanguagesWithTables[] = {
    slAssembler, slCpp, slJava, slJavaScript, slPascal, slVBScript, slVisualBasic};

// The loops below run over the tables themselves and would still pass if an entry were lost, so
// the counts are pinned here and change with every entry added or removed.
TEST(Keywords, TableSizes) {
    EXPECT_EQ(KeywordTable(slAssembler).size(), 373U);
    EXPECT_EQ(KeywordTable(slCpp).size(), 94U);
    EXPECT_EQ(KeywordTable(slJava).size(), 52U);
    EXPECT_EQ(KeywordTable(slJavaScript).size(), 43U);
    EXPECT_EQ(KeywordTable(slPascal).size(), 71U);
    EXPECT_EQ(KeywordTable(slVBScript).size(), 84U);
    EXPECT_EQ(KeywordTable(slVisualBasic).size(), 213U);
    EXPECT_TRUE(KeywordTable(slText).empty());
    EXPECT_TRUE(KeywordTable(slUnknown).empty());
}

TEST(Keywords, EveryEntryMatchesInAnyCaseAndNothingNearItDoes) {
    for (TSourceLanguage language : LanguagesWithTables) {
        std::size_t longest = 0;
        for (std::string_view entry : KeywordTable(language)) {
            SCOPED_TRACE(std::string(entry));
            longest = std::max(longest, entry.size());
            std::string lower(entry);
            for (char& c : lower)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            EXPECT_TRUE(IsKeyword(language, entry));
            EXPECT_TRUE(IsKeyword(language, lower));
            EXPECT_TRUE(IsKeyword(language, UpperAscii(entry)));
            // The tilde makes the word one byte longer, so a lookup that compared only its
            // beginning or its end would show up here.
            EXPECT_FALSE(IsKeyword(language, lower + "~"));
            EXPECT_FALSE(IsKeyword(language, "~" + lower));
        }
        // The padded test sizes its filler by this limit, so it has to cover the longest entry.
        EXPECT_LE(longest, MaxKeywordLength);
    }
}

// 0xEE is "n" (0x6E) with the top bit set, and 0xE2 is "b" likewise, so a compare that dropped
// that bit would take them for letters. The literal with 0xE2 is split because the "e" after it
// would be read as a hex digit.
TEST(Keywords, CaseFoldingIsAsciiOnly) {
    EXPECT_TRUE(IsKeyword(slPascal, "BeGiN"));
    // Bytes from 0x80 on never fold, even where their low seven bits are a letter of the entry.
    for (std::string_view word : {"beg\xEDn", "BEG\xCDN", "begi\xEE",
                                  "\xE2"
                                  "egin",
                                  "BEGI\xCE"})
        EXPECT_FALSE(IsKeyword(slPascal, word)) << word;
    EXPECT_FALSE(IsKeyword(slPascal, "\tbegin"));
    // The length of 6 keeps the zero byte in the word; a view without it would be "begin" and
    // match.
    EXPECT_FALSE(IsKeyword(slPascal, std::string_view("begin\0", 6)));
}

TEST(Keywords, OnlyLettersFoldNotTheBytesThatShareTheirLowFiveBits) {
    // Setting bit 5 of a control character or of DEL gives a digit or "_": those entries' bytes
    // must match exactly, in either 8-byte half of a word.
    struct Case {
        TSourceLanguage Language;
        std::string_view Word;
        bool Keyword;
    };
    // 0x18 with bit 5 set is 0x38, "8"; 0x12 becomes 0x32, "2"; and "_" (0x5F) becomes 0x7F.
    // Counted from 0, the underscore is byte 7 of "dynamic_cast" and byte 11 of
    // "reinterpret_cast", one in each half.
    for (const Case& c :
         {Case{slCpp, "__INT8", true}, Case{slCpp, "__int\x18", false},
          Case{slCpp, "\x7F_int8", false}, Case{slAssembler, "F2XM1", true},
          Case{slAssembler, "f\x12xm1", false}, Case{slCpp, "REINTERPRET_CAST", true},
          Case{slCpp,
               "reinterpret\x7F"
               "cast",
               false},
          Case{slCpp, "Dynamic_Cast", true},
          Case{slCpp,
               "dynamic\x7F"
               "cast",
               false}})
        EXPECT_EQ(IsKeyword(c.Language, c.Word), c.Keyword) << c.Word;
}

TEST(Keywords, LanguagesKeepTheirOwnTables) {
    EXPECT_TRUE(IsKeyword(slAssembler, "MOV"));
    EXPECT_FALSE(IsKeyword(slCpp, "mov"));
    EXPECT_TRUE(IsKeyword(slPascal, "asm") && IsKeyword(slCpp, "asm"));
    EXPECT_FALSE(IsKeyword(slJava, "asm"));
    EXPECT_TRUE(IsKeyword(slVBScript, "rem"));
    EXPECT_FALSE(IsKeyword(slVisualBasic, "rem"));
    EXPECT_TRUE(IsKeyword(slVBScript, "endif"));
    EXPECT_FALSE(IsKeyword(slVisualBasic, "endif"));
    EXPECT_TRUE(IsKeyword(slVisualBasic, "createobject"));
    EXPECT_FALSE(IsKeyword(slText, "if"));
}

TEST(Keywords, HashWordsAreCppKeywordsOnly) {
    for (std::string_view word : {"#", "#include", "#define", "#13", "#\xE8"})
        EXPECT_TRUE(IsKeyword(slCpp, word)) << word;
    for (TSourceLanguage language : {slJava, slJavaScript, slPascal, slAssembler})
        EXPECT_FALSE(IsKeyword(language, "#include")) << language;
}

TEST(Keywords, PaddedLookupDependsOnTheWordAloneNotOnTheBytesAfterIt) {
    // The scanners look words up where they stand in the source, followed by whatever comes
    // next: every entry and every entry cut short by one character must be judged the same
    // whatever follows.
    struct Set {
        TSourceLanguage Language;
        const KeywordSet& Keywords;
    };
    for (const Set& set : {Set{slAssembler, AssemblerKeywordSet}, Set{slCpp, CppKeywordSet},
                           Set{slJava, JavaKeywordSet}, Set{slJavaScript, JavaScriptKeywordSet},
                           Set{slPascal, PascalKeywordSet}, Set{slVBScript, VBScriptKeywordSet},
                           Set{slVisualBasic, VisualBasicKeywordSet}}) {
        for (std::string_view entry : KeywordTable(set.Language)) {
            for (const std::size_t size : {entry.size(), entry.size() - 1}) {
                const std::string_view word = entry.substr(0, size);
                if (word.empty()) continue;
                // A shortened entry may be a keyword in its own right, so the expected answer is
                // looked up and not assumed to be false.
                const bool keyword = IsKeyword(set.Language, word);
                for (const char after : {'\0', ' ', '\t', '\n', '(', '&', 'e', 'Z', '\xE8'}) {
                    std::string source(word);
                    // The filler gives the bytes behind the word a known value, while the view
                    // passed on still ends with the word.
                    source.append(2 * MaxKeywordLength, after);
                    EXPECT_EQ(set.Keywords.ContainsPadded(std::string_view(source.data(), size)),
                              keyword)
                        << word << " followed by byte " << int(after);
                }
            }
        }
    }
}

TEST(Keywords, NumberStart) {
    for (std::string_view word : {"0", "9abc", "$", "$FF", "0x1F", "10h", "1e5"})
        EXPECT_TRUE(IsNumberStart(word)) << word;
    // 0xB9 is "9" (0x39) with the top bit set and must not pass for a digit.
    for (std::string_view word : {"x1", "#13", "-1", ".5", "_1", "\xB9"})
        EXPECT_FALSE(IsNumberStart(word)) << word;
}

} // namespace
} // namespace kavro
