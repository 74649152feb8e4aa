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

/// A word equals an upper-case ASCII text, ignoring the case of the word's ASCII letters.
inline bool EqualsUpper(std::string_view word, std::string_view upper) {
    if (word.size() != upper.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (UpperAsciiChar(word[i]) != upper[i]) return false;
    return true;
}

/// One keyword table as an open-addressing hash set of upper-cased entries. Looking a word up
/// allocates nothing: the word is upper-cased into a small array on the stack while it is hashed.
class KeywordSet {
public:
    struct Slot {
        std::array<char, MaxKeywordLength> Upper{};
        std::uint8_t Length = 0; ///< 0: empty slot
    };

    constexpr KeywordSet(const Slot* slots, std::uint32_t capacity, std::uint32_t lengths)
        : slots_(slots), mask_(capacity - 1), lengths_(lengths) {}

    bool Contains(std::string_view word) const {
        const std::size_t n = word.size();
        if (n > MaxKeywordLength || ((lengths_ >> n) & 1U) == 0) return false;
        char upper[MaxKeywordLength];
        for (std::size_t i = 0; i < n; ++i)
            upper[i] = UpperAsciiChar(word[i]);
        for (std::uint32_t i = Hash(upper, n) & mask_;; i = (i + 1) & mask_) {
            const Slot& slot = slots_[i];
            if (slot.Length == 0) return false;
            if (slot.Length == n && std::memcmp(slot.Upper.data(), upper, n) == 0) return true;
        }
    }

    /// FNV-1a over the upper-cased bytes; the same at compile time and at run time.
    static constexpr std::uint32_t Hash(const char* upper, std::size_t n) {
        std::uint32_t h = 2166136261U;
        for (std::size_t i = 0; i < n; ++i) {
            h ^= static_cast<unsigned char>(upper[i]);
            h *= 16777619U;
        }
        return h ^ (h >> 15);
    }

private:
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
