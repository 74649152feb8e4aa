// Messages on a terminal: from the Windows-1250 of the language files into the terminal's
// encoding, and the one argument of a message put in without printf.
#pragma once

#include "i18n/Messages.h"

#include <string>
#include <string_view>

namespace kavro::cli {

/// Converts Windows-1250 text into one terminal encoding (a codeset name as nl_langinfo gives it).
class TerminalEncoding {
public:
    explicit TerminalEncoding(const std::string& codeset);
    ~TerminalEncoding();
    TerminalEncoding(const TerminalEncoding&) = delete;
    TerminalEncoding& operator=(const TerminalEncoding&) = delete;

    /// The text in the terminal's encoding; a character the encoding lacks becomes its nearest
    /// spelling or "?". Not for use from several threads at once.
    std::string FromCp1250(std::string_view text);

private:
    bool utf8_ = false;
    void* iconv_ = nullptr; // iconv_t, or null: ASCII with "?" for every other byte
};

/// The codeset of the user's locale (LC_ALL, LC_CTYPE, LANG), as the C library reports it.
std::string LocaleCodeset();

using kavro::FormatMessageArg;

/// Text from outside (a file name, an error naming one) fit for a terminal: control characters
/// (C0, DEL, and C1 in UTF-8) written as "\n", "\t", "\r" or "\xHH", so that no name can move
/// the cursor or send the terminal an escape sequence, and so is every byte that is no part of a
/// valid UTF-8 character (a stray continuation byte, a cut or overlong sequence, a surrogate).
/// Every other byte stays.
std::string EscapeControls(std::string_view text);

} // namespace kavro::cli
