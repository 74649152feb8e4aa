// Windows-1250, the code page of every text the program keeps, and its meeting with UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kavro {

/// Checks text for well-formed UTF-8 (RFC 3629: no overlong forms, no surrogates, nothing above
/// U+10FFFF) as it streams by: the text may be fed in pieces cut anywhere, even inside a character.
/// Runs of ASCII are passed over 32 bytes at a time.
class Utf8Validator {
public:
    /// Checks the next `size` bytes. Does nothing more once the text has failed.
    void Feed(const char* data, std::size_t size);
    void Feed(std::string_view text) { Feed(text.data(), text.size()); }

    /// A byte so far is not where well-formed UTF-8 can have it.
    bool Failed() const { return failed_; }
    /// A byte above 127 has been seen (counted up to the failure, if any).
    bool SawNonAscii() const { return nonAscii_; }
    /// The bytes so far end inside a character (and have not failed).
    bool InsideCharacter() const { return pending_ != 0; }
    /// The bytes so far are well-formed UTF-8 as a whole.
    bool Valid() const { return !failed_ && pending_ == 0; }

private:
    unsigned pending_ = 0;     ///< continuation bytes the current character still needs
    unsigned char low_ = 0x80; ///< the range the next continuation byte must lie in
    unsigned char high_ = 0xBF;
    bool failed_ = false;
    bool nonAscii_ = false;
};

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
