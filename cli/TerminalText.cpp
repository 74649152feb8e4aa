/*
 * Prepares text for a terminal: Windows-1250 text is re-encoded in the terminal's character set,
 * and control characters in UTF-8 text become visible escapes. LocaleCodeset derives an encoding
 * name from the locale, the kind of name the TerminalEncoding constructor takes. The constructor
 * settles the route once, and FromCp1250 follows it on each call: direct UTF-8 conversion, iconv,
 * or ASCII with question marks. EscapeControls needs no encoding object and relies on
 * Utf8SequenceAt to tell whole characters from stray bytes.
 */
#include "TerminalText.h"

#include "base/Codepage.h"
#include "base/Text.h"

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <iconv.h>
#include <langinfo.h>

namespace kavro::cli {
namespace {

// iconv_open reports failure with this value, not with null, while iconv_ uses null for "no
// converter".
const auto NoIconv = reinterpret_cast<iconv_t>(-1);

bool IsUtf8(const std::string& codeset) {
    const std::string upper = UpperAscii(codeset);
    return upper == "UTF-8" || upper == "UTF8";
}

} // namespace

TerminalEncoding::TerminalEncoding(const std::string& codeset) : utf8_(IsUtf8(codeset)) {
    if (utf8_) return;
    // TRANSLIT asks for a similar character where the target has none; the plain name is tried
    // next, in case iconv rejects the suffix.
    iconv_t cd = iconv_open((codeset + "//TRANSLIT").c_str(), "WINDOWS-1250");
    if (cd == NoIconv) cd = iconv_open(codeset.c_str(), "WINDOWS-1250");
    if (cd != NoIconv) iconv_ = cd;
}

TerminalEncoding::~TerminalEncoding() {
    if (iconv_ != nullptr) iconv_close(static_cast<iconv_t>(iconv_));
}

std::string TerminalEncoding::FromCp1250(std::string_view text) {
    if (utf8_) return Cp1250ToUtf8(text);
    std::string out;
    if (iconv_ == nullptr) {
        for (const char c : text)
            out += static_cast<unsigned char>(c) < 0x80 ? c : '?';
        return out;
    }
    const auto cd = static_cast<iconv_t>(iconv_);
    // The descriptor keeps its shift state between calls, so each text starts by resetting it.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    std::string input(text);
    char* in = input.data();
    std::size_t inLeft = input.size();
    char buffer[256];
    while (inLeft > 0) {
        char* o = buffer;
        std::size_t oLeft = sizeof buffer;
        const std::size_t r = iconv(cd, &in, &inLeft, &o, &oLeft);
        out.append(buffer, static_cast<std::size_t>(o - buffer));
        // E2BIG only means the buffer is full, and the next round goes on from `in`. On other
        // errors one byte is skipped, which is one whole character in Windows-1250.
        if (r == static_cast<std::size_t>(-1) && errno != E2BIG) {
            // A character the terminal cannot show, or one the code page leaves undefined.
            out += '?';
            ++in;
            --inLeft;
        }
    }
    char* o = buffer;
    std::size_t oLeft = sizeof buffer;
    // A null input makes a stateful encoding write the sequence that returns it to its initial
    // state.
    iconv(cd, nullptr, nullptr, &o, &oLeft);
    out.append(buffer, static_cast<std::size_t>(o - buffer));
    return out;
}

std::string LocaleCodeset() {
    if (std::setlocale(LC_CTYPE, "") == nullptr) {
        // The locale is not installed: its name still tells the terminal's encoding.
        for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
            const char* name = std::getenv(variable);
            if (name == nullptr || *name == '\0') continue;
            std::string_view locale(name);
            const auto dot = locale.find('.');
            // The first variable that is set decides, even without a codeset.
            // "cs_CZ.ISO-8859-2@euro" gives "ISO-8859-2".
            if (dot == std::string_view::npos) break;
            locale.remove_prefix(dot + 1);
            return std::string(locale.substr(0, locale.find('@')));
        }
    }
    const char* codeset = nl_langinfo(CODESET);
    return codeset != nullptr ? codeset : "ANSI_X3.4-1968";
}

namespace {

// The length of the valid UTF-8 sequence that starts at text[i] (a byte above 127), or 0.
std::size_t Utf8SequenceAt(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF; // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;  // no overlong forms
        if (lead == 0xED) high = 0x9F; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F; // nothing above U+10FFFF
    } else {
        return 0;
    }
    // The length test must come first, as it keeps the reads inside the text: E2 82 at the very
    // end needs three bytes and gives 0.
    if (i + length > text.size() || byte(i + 1) < low || byte(i + 1) > high) return 0;
    for (std::size_t k = 2; k < length; ++k)
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
    return length;
}

} // namespace

std::string EscapeControls(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    const auto hex = [&out](unsigned char c) {
        constexpr char digits[] = "0123456789abcdef";
        out += "\\x";
        out += digits[c >> 4];
        out += digits[c & 0xF];
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c < 0x20 || c == 0x7F) {
            hex(c);
        } else if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (const std::size_t length = Utf8SequenceAt(text, i); length == 0) {
            hex(c); // a byte that is no part of a UTF-8 character
        } else if (c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0) {
            hex(c); // U+0080 to U+009F, the C1 controls, as their two UTF-8 bytes
            hex(static_cast<unsigned char>(text[++i]));
        } else {
            out.append(text, i, length);
            // The loop's own ++i takes the last step: a three-byte character adds 2 here.
            i += length - 1;
        }
    }
    return out;
}

} // namespace kavro::cli
