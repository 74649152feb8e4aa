// The keyword tables of the seven languages that have keywords, and the two word tests.
#pragma once

#include "markup/Types.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

namespace kavro {

/// The longest entry of any keyword table ("reinterpret_cast"). A longer word is no keyword, and no
/// word rule compares it with anything, so its category is known from its first character.
inline constexpr std::size_t MaxKeywordLength = 16;

/// The entries of a language's table as listed, in their listed case; empty for plain text and for
/// values without a table.
std::span<const std::string_view> KeywordTable(TSourceLanguage Language);

/// The first character of a non-empty word is "$" or a decimal digit.
inline bool IsNumberStart(std::string_view Word) {
    const char c = Word.front();
    return c == '$' || (c >= '0' && c <= '9');
}

/// A non-empty word is an entry of the language's table, ignoring the case of ASCII letters; for
/// C++ every word that begins with "#" is a keyword too.
bool IsKeyword(TSourceLanguage Language, std::string_view Word);

/// ASCII letters upper-cased, every other byte unchanged.
constexpr char UpperAsciiChar(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

/// Eight bytes from p.
inline std::uint64_t Load8(const char* p) {
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

/// The ASCII letters of eight bytes upper-cased at once; bytes from 0x80 on stay.
inline std::uint64_t UpperAscii8(std::uint64_t x) {
    constexpr std::uint64_t ones = 0x0101010101010101U;
    const std::uint64_t low7 = x & (0x7F * ones);
    const std::uint64_t atLeastA = low7 + (0x80 - 'a') * ones; // top bit: low7 >= 'a'
    const std::uint64_t aboveZ = low7 + (0x7F - 'z') * ones;   // top bit: low7 > 'z'
    const std::uint64_t lower = atLeastA & ~aboveZ & ~x & (0x80 * ones);
    return x - (lower >> 2);
}

/// Little-endian mask of the first k bytes, 0 <= k <= 8 (a table: no branch on k).
inline std::uint64_t FirstBytes(std::size_t k) {
    static constexpr std::uint64_t masks[9] = {0,
                                               0xFF,
                                               0xFFFF,
                                               0xFFFFFF,
                                               0xFFFFFFFF,
                                               0xFFFFFFFFFFU,
                                               0xFFFFFFFFFFFFU,
                                               0xFFFFFFFFFFFFFFU,
                                               0xFFFFFFFFFFFFFFFFU};
    return masks[k];
}

/// A word of up to eight characters, followed by readable bytes up to eight from its start,
/// equals an upper-case ASCII text, ignoring the case of the word's ASCII letters.
inline bool EqualsUpperPadded(std::string_view word, std::string_view upper) {
    if (word.size() != upper.size()) return false;
    char text[8]{};
    std::memcpy(text, upper.data(), upper.size());
    return ((UpperAscii8(Load8(word.data())) ^ Load8(text)) & FirstBytes(word.size())) == 0;
}

/// One keyword table as an open-addressing hash set of upper-cased entries. Looking a word up
/// allocates nothing and copies nothing.
class KeywordSet {
public:
    struct Slot {
        std::array<char, MaxKeywordLength> Upper{};
        std::uint8_t Length = 0; ///< 0: empty slot
    };

    constexpr KeywordSet(const Slot* slots, std::uint32_t capacity, std::uint32_t lengths)
        : slots_(slots), mask_(capacity - 1), lengths_(lengths) {}

    /// Any word, wherever it is stored.
    bool Contains(std::string_view word) const {
        if (word.size() > MaxKeywordLength) return false;
        char padded[MaxKeywordLength]{};
        std::memcpy(padded, word.data(), word.size());
        return ContainsPadded(std::string_view(padded, word.size()));
    }

    /// A word followed by readable bytes up to MaxKeywordLength bytes from its start, as the
    /// scanners' words are: the comparison reads whole 8-byte blocks and masks off the rest.
    bool ContainsPadded(std::string_view word) const {
        const std::size_t n = word.size();
        if (n > MaxKeywordLength || ((lengths_ >> n) & 1U) == 0) return false;
        for (std::uint32_t i = Hash(word.front(), word.back(), n) & mask_;; i = (i + 1) & mask_) {
            const Slot& slot = slots_[i];
            if (slot.Length == 0) return false;
            if (slot.Length == n && SameUpper(word.data(), n, slot)) return true;
        }
    }

    /// From the length and the first and last characters with bit 5 set, which folds the case of
    /// letters (other characters may share a hash; the comparison tells them apart): cheap, and
    /// the same at compile time and at run time.
    static constexpr std::uint32_t Hash(char first, char last, std::size_t n) {
        const std::uint32_t key = (static_cast<std::uint32_t>(n) << 16) |
                                  ((static_cast<unsigned char>(first) | 0x20U) << 8) |
                                  (static_cast<unsigned char>(last) | 0x20U);
        const std::uint32_t h = key * 0x9E3779B1U;
        return h ^ (h >> 13);
    }

private:
    static bool SameUpper(const char* word, std::size_t n, const Slot& slot) {
        const std::uint64_t lo = UpperAscii8(Load8(word)) ^ Load8(slot.Upper.data());
        const std::uint64_t hi = UpperAscii8(Load8(word + 8)) ^ Load8(slot.Upper.data() + 8);
        return ((lo & FirstBytes(n < 8 ? n : 8)) | (hi & FirstBytes(n > 8 ? n - 8 : 0))) == 0;
    }

    const Slot* slots_;
    std::uint32_t mask_;
    std::uint32_t lengths_; ///< bit n set: some entry has n characters
};

extern const KeywordSet AssemblerKeywordSet;
extern const KeywordSet CppKeywordSet;
extern const KeywordSet JavaKeywordSet;
extern const KeywordSet JavaScriptKeywordSet;
extern const KeywordSet PascalKeywordSet;
extern const KeywordSet VBScriptKeywordSet;
extern const KeywordSet VisualBasicKeywordSet;

} // namespace kavro
