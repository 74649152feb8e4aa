/*
 * Locale-free text helpers: ASCII case handling, blank trimming, strict integer parsing and a
 * check for bare file names. The trimming functions return views into the caller's text and copy
 * nothing, so the result lives only as long as that text. ParseInteger reports bad input as an
 * empty optional, and StrToInt builds on it for callers that want an exception instead.
 */
#include "Text.h"

#include "Errors.h"

namespace kavro {

std::string UpperAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// Folds only a to z, so bytes above 127, such as accented Windows-1250 letters, must match
// exactly.
bool SameTextAscii(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
        if (x != y) return false;
    }
    return true;
}

std::string_view TrimLeftBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    return text;
}

std::string_view TrimRightBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Text made only of blanks gives an empty view that still points into the input, so a caller may
// compute an offset from it.
std::string_view TrimBlanks(std::string_view text) {
    return TrimRightBlanks(TrimLeftBlanks(text));
}

// A prefix selects hexadecimal, which takes no sign: "-$1" and "$-1" are both refused. Blanks are
// not skipped either, so callers trim first.
std::optional<std::int32_t> ParseInteger(std::string_view text) {
    std::string_view digits = text;
    bool hex = false;
    if (digits.starts_with('$')) {
        hex = true, digits.remove_prefix(1);
    } else if (digits.size() >= 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        hex = true, digits.remove_prefix(2);
    } else if (digits.starts_with('x') || digits.starts_with('X')) {
        hex = true, digits.remove_prefix(1);
    }
    if (hex) {
        if (digits.empty()) return std::nullopt;
        // Leading zeros add nothing to the value, however many there are.
        while (digits.size() > 8 && digits.front() == '0')
            digits.remove_prefix(1);
        // Eight digits of four bits fill the 32-bit value; a ninth significant one would push bits
        // out.
        if (digits.size() > 8) return std::nullopt;
        std::uint32_t value = 0;
        for (const char c : digits) {
            unsigned d = 0;
            if (c >= '0' && c <= '9')
                d = static_cast<unsigned>(c - '0');
            else if (c >= 'a' && c <= 'f')
                d = static_cast<unsigned>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                d = static_cast<unsigned>(c - 'A' + 10);
            else
                return std::nullopt;
            value = value << 4 | d;
        }
        // The bit pattern is kept, so "$FFFFFFFF" gives -1.
        return static_cast<std::int32_t>(value);
    }
    bool negative = false;
    if (digits.starts_with('+') || digits.starts_with('-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    if (digits.empty()) return std::nullopt;
    std::int64_t value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        // Checked at each digit, so the 64-bit value cannot overflow however long the text is. The
        // limit is one above the largest positive result, to let "-2147483648" through.
        if (value > 2147483648LL) return std::nullopt;
    }
    if (negative) value = -value;
    // Refuses 2147483648 without a minus sign, which the loop let pass.
    if (value > 2147483647LL) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

std::string NotAnIntegerMessage(std::string_view text) {
    std::string message;
    message.reserve(text.size() + 32);
    message.append(1, '\'').append(text).append("' is not a valid integer value");
    return message;
}

std::int32_t StrToInt(std::string_view text) {
    if (const auto value = ParseInteger(text)) return *value;
    throw EConvertError(NotAnIntegerMessage(text));
}

// The explicit length 2 is needed to include the NUL in the set; a view built from the literal
// alone would end before it.
bool IsPlainFileName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

} // namespace kavro
