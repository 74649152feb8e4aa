// The keyword tables of the seven languages that have keywords, and the two word tests.
#pragma once

#include "base/Types.h"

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

/// A word followed by readable bytes up to eight from its start equals an upper-case ASCII text of
/// up to eight characters, ignoring the case of the word's ASCII letters. The word's bytes get
/// bit 5 set where the text has a letter, as KeywordSet compares them; the text is a literal, so
/// its blocks fold to constants, and a scanner asking this of every word pays a few instructions
/// and no branch on the length.
inline bool EqualsUpperPadded(std::string_view word, std::string_view upper) {
    std::uint64_t text = 0;
    std::uint64_t fold = 0;
    for (std::size_t i = 0; i < upper.size(); ++i) {
        const auto c = static_cast<unsigned char>(upper[i]);
        const std::uint64_t letterBit = c >= 'A' && c <= 'Z' ? 0x20 : 0;
        text |= (c | letterBit) << (8 * i);
        fold |= letterBit << (8 * i);
    }
    const bool same = ((Load8(word.data()) | fold) & FirstBytes(upper.size())) == text;
    return same & (word.size() == upper.size());
}

/// One keyword table as a collision-free hash set of upper-cased entries ("hash and displace"):
/// the word's hash picks a bucket, the bucket's displacement moves the hash to the one slot the
/// word can be in, and one comparison of whole 8-byte blocks decides. There is no probe loop and
/// no branch on the table's contents. Looking a word up allocates nothing and copies nothing.
class KeywordSet {
public:
    /// An entry's characters, or a word's for the hash, as two 8-byte blocks, zero past the end:
    /// in an entry, bit 5 set in each letter (lower case); for the hash, bit 5 set in every byte,
    /// which folds the case of letters (and merges other bytes, which the comparison tells apart).
    struct Key {
        std::uint64_t Lo = 0;
        std::uint64_t Hi = 0;
        std::uint64_t Length = 0; ///< 0 in an empty slot, which no word matches
    };
    /// A slot: the entry, and bit 5 in each of its letters. A word byte with bit 5 set is one of
    /// the entry's letters only if it is that letter in either case, so comparing the word with
    /// those bits set is comparing it ignoring the case of ASCII letters, without upper-casing it.
    struct Slot {
        Key Entry;
        std::uint64_t FoldLo = 0;
        std::uint64_t FoldHi = 0;
    };

    constexpr KeywordSet(const Slot* slots, const std::uint16_t* displacements,
                         const std::uint32_t* lengths, std::uint64_t seed, unsigned slotBits,
                         unsigned bucketBits)
        : slots_(slots), displacements_(displacements), lengths_(lengths), seed_(seed),
          slotMask_((std::uint32_t{1} << slotBits) - 1), bucketShift_(64 - bucketBits) {}

    /// Any word, wherever it is stored.
    bool Contains(std::string_view word) const {
        if (word.size() > MaxKeywordLength) return false;
        char padded[MaxKeywordLength]{};
        std::memcpy(padded, word.data(), word.size());
        return ContainsPadded(std::string_view(padded, word.size()));
    }

    /// A word followed by readable bytes up to MaxKeywordLength bytes from its start, as the
    /// scanners' words are: the key reads whole 8-byte blocks and masks off the rest.
    bool ContainsPadded(std::string_view word) const {
        const std::size_t n = word.size();
        if (n > MaxKeywordLength) return false;
        if (((lengths_[FilterIndex(word[0], word[1])] >> n) & 1U) == 0) return false;
        const std::uint64_t lo = Load8(word.data());
        const std::uint64_t hi = Load8(word.data() + 8);
        const std::uint64_t loMask = FirstBytes(n < 8 ? n : 8);
        const std::uint64_t hiMask = FirstBytes(n > 8 ? n - 8 : 0);
        constexpr std::uint64_t fold = 0x2020202020202020U;
        const Key key{(lo | fold) & loMask, (hi | fold) & hiMask, n};
        const Slot& slot = slots_[SlotOf(Mix(key, seed_), displacements_, bucketShift_, slotMask_)];
        return ((((lo | slot.FoldLo) & loMask) ^ slot.Entry.Lo) |
                (((hi | slot.FoldHi) & hiMask) ^ slot.Entry.Hi) | (n ^ slot.Entry.Length)) == 0;
    }

    /// The filter's entry for a word's first two bytes (for a word of one character, the second
    /// is the byte after it): the same for both cases of a letter. Its bit n is set when an entry
    /// of n characters begins so; an entry of one character sets bit 1 whatever the second byte.
    /// Both bytes are known as soon as the word starts, before its end is found, so a rejected
    /// word costs little even when the test is mispredicted.
    static constexpr unsigned FilterIndex(char first, char second) {
        return ((static_cast<unsigned char>(first) | 0x20U) & 31U) * 32U +
               ((static_cast<unsigned char>(second) | 0x20U) & 31U);
    }

    /// The hash of a key under a seed; the same at compile time and at run time.
    static constexpr std::uint64_t Mix(const Key& key, std::uint64_t seed) {
        std::uint64_t h = (key.Lo ^ key.Length ^ (key.Hi * 0x9E3779B97F4A7C15U)) * seed;
        return h ^ (h >> 32);
    }
    /// The bucket of a hash: its top bits.
    static constexpr std::uint32_t BucketOf(std::uint64_t hash, unsigned bucketShift) {
        return static_cast<std::uint32_t>(hash >> bucketShift);
    }
    /// The slot of a hash: its low bits, displaced by its bucket's displacement.
    static constexpr std::uint32_t SlotOf(std::uint64_t hash, const std::uint16_t* displacements,
                                          unsigned bucketShift, std::uint32_t slotMask) {
        return (static_cast<std::uint32_t>(hash) ^ displacements[BucketOf(hash, bucketShift)]) &
               slotMask;
    }

private:
    const Slot* slots_;
    const std::uint16_t* displacements_;
    const std::uint32_t* lengths_; ///< the filter, by FilterIndex
    std::uint64_t seed_;
    std::uint32_t slotMask_;
    unsigned bucketShift_;
};

extern const KeywordSet AssemblerKeywordSet;
extern const KeywordSet CppKeywordSet;
extern const KeywordSet JavaKeywordSet;
extern const KeywordSet JavaScriptKeywordSet;
extern const KeywordSet PascalKeywordSet;
extern const KeywordSet VBScriptKeywordSet;
extern const KeywordSet VisualBasicKeywordSet;

} // namespace kavro
