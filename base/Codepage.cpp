/*
 * Converts text between Windows-1250 and UTF-8 and checks UTF-8 as it arrives in pieces. One table
 * serves both directions: Cp1250ToUtf8 indexes it by byte, while EncodeCp1250 searches it for the
 * code point and turns the position back into a byte. Utf8ToCp1250 runs the validator over the
 * whole text before it decodes anything, and its loop depends on that. A Utf8Validator carries its
 * state from one Feed to the next, so each separate text needs a fresh object.
 */
#include "Codepage.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace kavro {
namespace {

// Unicode code point of each byte from 0x80 to 0xFF.
constexpr std::array<char16_t, 128> HighHalf{
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021, 0x0088, 0x2030, 0x0160, 0x2039,
    0x015A, 0x0164, 0x017D, 0x0179, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, 0x00A0, 0x02C7, 0x02D8, 0x0141,
    0x00A4, 0x0104, 0x00A6, 0x00A7, 0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x0105, 0x015F, 0x00BB,
    0x013D, 0x02DD, 0x013E, 0x017C, 0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E, 0x0110, 0x0143, 0x0147, 0x00D3,
    0x00D4, 0x0150, 0x00D6, 0x00D7, 0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7, 0x010D, 0x00E9, 0x0119, 0x00EB,
    0x011B, 0x00ED, 0x00EE, 0x010F, 0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

} // namespace

// Encodes the value as given, without testing for surrogates or the upper limit, so the caller
// must pass a real code point.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        // U+20AC, for example, gives E2 (0xE0 | 2), 82 (0x80 | 0x02) and AC (0x80 | 0x2C).
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

namespace {

// Decodes one code point at text[i]; returns its length, or 0 when the sequence is malformed.
std::size_t DecodeUtf8(std::string_view text, std::size_t i, char32_t& cp) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    std::size_t len = 0;
    char32_t min = 0;
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    } else if ((b0 & 0xE0) == 0xC0) {
        len = 2, cp = b0 & 0x1Fu, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3, cp = b0 & 0x0Fu, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4, cp = b0 & 0x07u, min = 0x10000;
    } else {
        return 0;
    }
    // The length comes from the lead byte alone, so this must precede the loop, which would
    // otherwise read past the end of a truncated text.
    if (i + len > text.size()) return 0;
    for (std::size_t k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(text[i + k]);
        if ((b & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b & 0x3Fu);
    }
    // The minimum for each length rejects overlong forms: C0 80 decodes to 0, which is below 0x80.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}

// The Windows-1250 byte of a code point, or 0 when the code page lacks it (NUL maps to itself).
unsigned char EncodeCp1250(char32_t cp) {
    if (cp < 0x80) return static_cast<unsigned char>(cp);
    // The undefined positions hold their own value in the table, so U+0081 finds byte 0x81 and
    // survives a round trip.
    for (std::size_t k = 0; k < HighHalf.size(); ++k)
        if (HighHalf[k] == cp) return static_cast<unsigned char>(0x80 + k);
    return 0;
}

} // namespace

namespace {

constexpr std::uint64_t HighBits = 0x8080808080808080u;

/// True when one of the 32 bytes at p is above 127.
inline bool HighByteIn32(const unsigned char* p) {
    // Copying into words avoids any alignment demand on p. Byte order is irrelevant, since the
    // mask tests the same bit in every byte.
    std::uint64_t w[4];
    std::memcpy(w, p, sizeof w);
    return ((w[0] | w[1] | w[2] | w[3]) & HighBits) != 0;
}

/// True when one of the 8 bytes at p is above 127.
inline bool HighByteIn8(const unsigned char* p) {
    std::uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return (w & HighBits) != 0;
}

} // namespace

void Utf8Validator::Feed(const char* data, std::size_t size) {
    auto p = reinterpret_cast<const unsigned char*>(data);
    const unsigned char* const end = p + size;
    while (!failed_ && p != end) {
        if (pending_ != 0) {
            const unsigned char b = *p++;
            if (b < low_ || b > high_) {
                failed_ = true;
                // Clearing the count keeps InsideCharacter false after a failure.
                pending_ = 0;
                break;
            }
            --pending_;
            // Only the second byte of a character can have a narrowed range. Restoring the full
            // range here serves the later bytes and also the next lead byte, which changes at most
            // one bound. In E0 A0 80 the A0 is tested against A0..BF, then the 80 against 80..BF.
            low_ = 0x80;
            high_ = 0xBF;
            continue;
        }
        // Between characters: skip ASCII, then take the lead byte of the next character.
        while (end - p >= 32 && !HighByteIn32(p))
            p += 32;
        while (end - p >= 8 && !HighByteIn8(p))
            p += 8;
        // Covers the tail shorter than a word and finds the exact high byte inside the block that
        // stopped the loops above.
        while (p != end && *p < 0x80)
            ++p;
        if (p == end) break;
        nonAscii_ = true;
        const unsigned char b = *p++;
        // The second byte's range excludes the overlong forms (E0, F0), the surrogates (ED) and
        // everything above U+10FFFF (F4); C0, C1 and F5 to FF never lead.
        if (b >= 0xC2 && b <= 0xDF) {
            pending_ = 1;
        } else if (b >= 0xE0 && b <= 0xEF) {
            pending_ = 2;
            if (b == 0xE0) low_ = 0xA0;
            if (b == 0xED) high_ = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            pending_ = 3;
            if (b == 0xF0) low_ = 0x90;
            if (b == 0xF4) high_ = 0x8F;
        } else {
            failed_ = true;
        }
    }
}

bool IsValidUtf8(std::string_view text) {
    Utf8Validator check;
    check.Feed(text);
    return check.Valid();
}

std::string Cp1250ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 4);
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        AppendUtf8(out, b < 0x80 ? char32_t{b} : char32_t{HighHalf[b - 0x80u]});
    }
    return out;
}

std::string Utf8ToCp1250(std::string_view text, Unmappable unmappable) {
    // DecodeUtf8 returns 0 for a malformed sequence, which would leave i standing still forever,
    // so only valid text may reach the loop.
    if (!IsValidUtf8(text)) return std::string(text);
    std::string out;
    out.reserve(text.size());
    char32_t cp = 0;
    for (std::size_t i = 0; i < text.size();) {
        i += DecodeUtf8(text, i, cp);
        const unsigned char b = EncodeCp1250(cp);
        // A result of 0 is ambiguous, so the code point itself tells a genuine NUL, which is kept,
        // from a character without a byte.
        if (b != 0 || cp == 0) {
            out += static_cast<char>(b);
        } else if (unmappable == Unmappable::CharacterReference) {
            out += "&#" + std::to_string(static_cast<std::uint32_t>(cp)) + ';';
        } else {
            out += '?';
        }
    }
    return out;
}

} // namespace kavro
