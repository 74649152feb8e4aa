// XhtmlPageBytes: the replacement of what XML allows in no document, 16 bytes at a time, since
// every byte of every XHTML page passes here.
#include "XhtmlBytes.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#define KAVRO_XML_SSSE3 1
#include <tmmintrin.h>
#else
#define KAVRO_XML_SSSE3 0
#endif

namespace kavro {
namespace {

/// The bytes that XML allows nowhere, in the code page's own terms: the control characters but
/// TAB, LF and CR; in Windows-1250 also the five bytes it leaves undefined.
constexpr std::array<bool, 256> XmlForbidden(bool cp1250) {
    std::array<bool, 256> table{};
    for (int c = 0; c < 0x20; ++c)
        table[static_cast<std::size_t>(c)] = c != '\t' && c != '\n' && c != '\r';
    if (cp1250) {
        for (const int c : {0x81, 0x83, 0x88, 0x90, 0x98})
            table[static_cast<std::size_t>(c)] = true;
    }
    return table;
}
constexpr std::array<bool, 256> ForbiddenCp1250 = XmlForbidden(true);
constexpr std::array<bool, 256> ForbiddenUtf8 = XmlForbidden(false); // and U+FFFE, U+FFFF
static_assert(ForbiddenCp1250[0x0C] && !ForbiddenCp1250['\t'] && ForbiddenCp1250[0x98] &&
              !ForbiddenCp1250[0x9A] && !ForbiddenCp1250[0xEF] && !ForbiddenUtf8[0x81]);

constexpr char Lead = '\xEF'; ///< U+FFFE and U+FFFF are EF BF BE and EF BF BF

/// The same sets by nibbles: a byte is in the set when the entries of its low and of its high
/// nibble share a bit. Bit 0: high nibble 0 and not TAB, LF or CR; bit 1: high nibble 1; bits 2
/// and 3: 0x81, 0x83, 0x88 and 0x90, 0x98.
struct NibbleTables {
    std::array<std::uint8_t, 16> Lo{}, Hi{};
};
constexpr NibbleTables XmlNibbles(bool cp1250) {
    NibbleTables t;
    t.Hi[0] = 1;
    t.Hi[1] = 2;
    if (cp1250) {
        t.Hi[8] = 4;
        t.Hi[9] = 8;
    }
    for (int lo = 0; lo < 16; ++lo) {
        auto bits = 2;
        if (lo != '\t' && lo != '\n' && lo != '\r') bits |= 1;
        if (cp1250 && (lo == 1 || lo == 3 || lo == 8)) bits |= 4;
        if (cp1250 && (lo == 0 || lo == 8)) bits |= 8;
        t.Lo[static_cast<std::size_t>(lo)] = static_cast<std::uint8_t>(bits);
    }
    return t;
}
constexpr bool SameSet(const NibbleTables& t, const std::array<bool, 256>& set) {
    for (std::size_t b = 0; b < 256; ++b)
        if (((t.Lo[b & 15] & t.Hi[b >> 4]) != 0) != set[b]) return false;
    return true;
}
constexpr NibbleTables NibblesCp1250 = XmlNibbles(true);
constexpr NibbleTables NibblesUtf8 = XmlNibbles(false);
static_assert(SameSet(NibblesCp1250, ForbiddenCp1250) && SameSet(NibblesUtf8, ForbiddenUtf8));

/// The scalar search, also for the last bytes of a block.
template <bool Utf8>
bool IsSuspect(char c) {
    const auto byte = static_cast<unsigned char>(c);
    if constexpr (Utf8)
        return ForbiddenUtf8[byte] || c == Lead;
    else
        return ForbiddenCp1250[byte];
}
template <bool Utf8>
const char* FindScalar(const char* p, const char* end) {
    return std::find_if(p, end, IsSuspect<Utf8>);
}

/// The vector loops stop this far from the end: a UTF-8 noncharacter that starts in a block is
/// seen whole.
template <bool Utf8>
constexpr std::ptrdiff_t Reach = Utf8 ? 18 : 16;

#if defined(__SSE2__)
/// The lanes of x that begin U+FFFE or U+FFFF, where `lead` holds those of 0xEF: only looked at
/// when there is one, since other text (all of it but some of CJK) has none.
inline unsigned NoncharacterBits(const char* p, __m128i lead) {
    if (_mm_movemask_epi8(lead) == 0) return 0;
    const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
    const __m128i third = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 2));
    const __m128i bf = _mm_set1_epi8(static_cast<char>(0xBF));
    // BE | 1 and BF | 1 are BF.
    const __m128i whole = _mm_and_si128(_mm_and_si128(lead, _mm_cmpeq_epi8(second, bf)),
                                        _mm_cmpeq_epi8(_mm_or_si128(third, _mm_set1_epi8(1)), bf));
    return static_cast<unsigned>(_mm_movemask_epi8(whole));
}

template <bool Utf8>
const char* FindSse2(const char* p, const char* end) {
    const auto equal = [](__m128i x, int c) {
        return _mm_cmpeq_epi8(x, _mm_set1_epi8(static_cast<char>(c)));
    };
    for (; end - p >= Reach<Utf8>; p += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        // Below a space, taken unsigned, and neither TAB, LF nor CR.
        const __m128i control =
            _mm_cmplt_epi8(_mm_xor_si128(x, _mm_set1_epi8(static_cast<char>(0x80))),
                           _mm_set1_epi8(static_cast<char>(0x20 ^ 0x80)));
        const __m128i allowed =
            _mm_or_si128(_mm_or_si128(equal(x, '\t'), equal(x, '\n')), equal(x, '\r'));
        __m128i forbidden = _mm_andnot_si128(allowed, control);
        if constexpr (!Utf8)
            forbidden = _mm_or_si128(
                forbidden, _mm_or_si128(_mm_or_si128(equal(x, 0x81), equal(x, 0x83)),
                                        _mm_or_si128(_mm_or_si128(equal(x, 0x88), equal(x, 0x90)),
                                                     equal(x, 0x98))));
        unsigned bits = static_cast<unsigned>(_mm_movemask_epi8(forbidden));
        if constexpr (Utf8) bits |= NoncharacterBits(p, equal(x, 0xEF));
        if (bits != 0) return p + __builtin_ctz(bits);
    }
    return FindScalar<Utf8>(p, end);
}
#endif

#if KAVRO_XML_SSSE3
/// The same search by two table lookups per block, whatever the code page.
template <bool Utf8>
[[gnu::target("ssse3")]] const char* FindSsse3(const char* p, const char* end) {
    const NibbleTables& t = Utf8 ? NibblesUtf8 : NibblesCp1250;
    const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t.Lo.data()));
    const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t.Hi.data()));
    const __m128i low4 = _mm_set1_epi8(0x0F);
    for (; end - p >= Reach<Utf8>; p += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i l = _mm_shuffle_epi8(lo, _mm_and_si128(x, low4));
        const __m128i h = _mm_shuffle_epi8(hi, _mm_and_si128(_mm_srli_epi16(x, 4), low4));
        const __m128i none = _mm_cmpeq_epi8(_mm_and_si128(l, h), _mm_setzero_si128());
        unsigned bits = ~static_cast<unsigned>(_mm_movemask_epi8(none)) & 0xFFFFU;
        if constexpr (Utf8) bits |= NoncharacterBits(p, _mm_cmpeq_epi8(x, _mm_set1_epi8(Lead)));
        if (bits != 0) return p + __builtin_ctz(bits);
    }
    return FindScalar<Utf8>(p, end);
}
#endif

template <bool Utf8>
const char* Find(const char* p, const char* end, bool tableLookup) {
#if KAVRO_XML_SSSE3
    if (tableLookup) return FindSsse3<Utf8>(p, end);
#endif
    static_cast<void>(tableLookup);
#if defined(__SSE2__)
    return FindSse2<Utf8>(p, end);
#else
    return FindScalar<Utf8>(p, end);
#endif
}

} // namespace

const char* FindXmlSuspect(const char* p, const char* end, bool utf8, bool tableLookup) {
    return utf8 ? Find<true>(p, end, tableLookup) : Find<false>(p, end, tableLookup);
}

PageWriteFunction XhtmlPageBytes(PageWriteFunction write, const bool& utf8, bool tableLookup) {
    return
        [write = std::move(write), &utf8, tableLookup, copy = std::string(), held = std::string(),
         joined = std::string()](const char* data, std::size_t size) mutable {
            if (!held.empty()) {
                // The bytes held back by the last block come first.
                joined.assign(held).append(data, size);
                held.clear();
                data = joined.data();
                size = joined.size();
            }
            const char* const end = data + size;
            const char* p = FindXmlSuspect(data, end, utf8, tableLookup);
            if (p == end) return write(data, size);
            copy.assign(data, p);
            while (p != end) {
                if (utf8 && *p == Lead) {
                    const auto left = end - p;
                    if (left >= 3 && p[1] == '\xBF' && (p[2] == '\xBE' || p[2] == '\xBF')) {
                        copy += "&#xFFFD;";
                        p += 3;
                    } else if (left == 1 || (left == 2 && p[1] == '\xBF')) {
                        break; // decided by the next block
                    } else {
                        copy += *p++;
                    }
                } else {
                    copy += "&#xFFFD;";
                    ++p;
                }
                const char* const next = FindXmlSuspect(p, end, utf8, tableLookup);
                copy.append(p, next);
                p = next;
            }
            write(copy.data(), copy.size());
            held.assign(p, end);
        };
}

} // namespace kavro
