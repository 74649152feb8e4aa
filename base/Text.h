// Small text helpers shared by every reader of the program's files. Texts are Windows-1250 bytes;
// only ASCII letters change case.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kavro {

/// The text with ASCII letters upper-cased; every other byte unchanged.
std::string UpperAscii(std::string_view text);

/// Equal after upper-casing ASCII letters.
bool SameTextAscii(std::string_view a, std::string_view b);

/// Blanks are spaces and tabs.
inline bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}
std::string_view TrimBlanks(std::string_view text);
std::string_view TrimLeftBlanks(std::string_view text);
std::string_view TrimRightBlanks(std::string_view text);

/// A name that stays inside the folder it is looked up in: not empty, not "." or "..", no "/"
/// and no NUL byte.
bool IsPlainFileName(std::string_view name);

/// A 32-bit integer: decimal with an optional sign, or hexadecimal after "$", "0x" or "x" (either
/// letter case; up to eight digits, taken as the 32 bits of the value). Nothing else: no blanks.
std::optional<std::int32_t> ParseInteger(std::string_view text);

/// ParseInteger, or throws EConvertError "'%s' is not a valid integer value".
std::int32_t StrToInt(std::string_view text);

/// The message of the conversion error for `text`.
std::string NotAnIntegerMessage(std::string_view text);

} // namespace kavro
