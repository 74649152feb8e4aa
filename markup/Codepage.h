// Windows-1250, the code page of every text the program keeps, and its meeting with UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace kavro {

/// True when the bytes are well-formed UTF-8 (no overlong forms, no surrogates).
bool IsValidUtf8(std::string_view text);

/// Appends the UTF-8 form of one code point.
void AppendUtf8(std::string& out, char32_t codePoint);

/// Windows-1250 bytes as UTF-8. The five bytes the code page leaves undefined map to U+0081 ...
std::string Cp1250ToUtf8(std::string_view text);

/// How Utf8ToCp1250 writes a character that Windows-1250 lacks.
enum class Unmappable {
    CharacterReference, ///< "&#955;" for U+03BB, the way a page writes it.
    QuestionMark,       ///< "?", for plain text.
};

/// UTF-8 as Windows-1250. Text that is not valid UTF-8 is returned unchanged.
std::string Utf8ToCp1250(std::string_view text, Unmappable unmappable);

} // namespace kavro
