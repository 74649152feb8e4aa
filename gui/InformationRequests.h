// What the desktop program answers before it makes its application object: "--help" and
// "--version" print and end the program, so that they need no display.
#pragma once

#include "app/Session.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace kavro::gui {

/// Whether the arguments ask for the help (--help, -HELP, /HELP, -h) or the version (--version,
/// -VERSION, /VERSION), letters in any case; the first such argument decides.
enum class TInformationRequest { None, Help, Version };
TInformationRequest InformationRequest(const std::vector<std::string>& arguments);

/// Prints the help or the version to `out` in UTF-8, in the interface language that the settings
/// (or -LANGUAGE) choose for a session started from `start`. A template or language file with a
/// bad line is reported on `err`. Writes no file. Returns the exit status.
int PrintInformation(TInformationRequest request, const SessionStart& start, std::ostream& out,
                     std::ostream& err);

/// For main(): answers a request of this process's arguments, or nothing when the windows are to
/// start.
std::optional<int> AnswerInformationRequest(int argc, char** argv);

} // namespace kavro::gui
