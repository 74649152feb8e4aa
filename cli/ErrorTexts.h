// The core's errors in the interface language. The libraries raise their input/output errors in
// fixed English forms ("Unable to open NAME: REASON"); kavro-cli says them through the template's
// translations of those forms and of the common reasons.
#pragma once

#include "i18n/Messages.h"

#include <functional>
#include <string>
#include <string_view>

namespace kavro::cli {

/// A message's text in the interface language and the terminal's encoding.
using MessageTexts = std::function<std::string(Msg)>;

/// The error's text for the terminal: a known form ("Unable to open", "Unable to read", "Unable
/// to write to", "Unable to create" followed by a name, "'TEXT' is not a valid integer value")
/// said through its translation, the name put in as it is; after the name's ": ", a known reason
/// (the system's text of a common error number, the refusals of a target) is translated too and
/// any other reason stays as the system gave it. A text of no known form stays as it is. Every
/// name (and every untranslated part) is escaped with EscapeControls.
std::string TranslateError(std::string_view english, const MessageTexts& text);

/// Whether the error is of a known form whose name is `file` ("Unable to open a.pas: ..." names
/// a.pas; "Unable to create a.html: ..." does not).
bool ErrorNamesFile(std::string_view english, std::string_view file);

} // namespace kavro::cli
