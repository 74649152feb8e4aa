// The texts that follow the interface language without windows: the application title and the
// CSS class names, as the desktop program's refresh after a translation sets them.
#pragma once

#include "app/RefreshTexts.h"
#include "base/Types.h"
#include "i18n/QorTranslator.h"

#include <array>
#include <string>
#include <vector>

namespace kavro::cli {

/// The main window's caption as a translation run leaves it: the last non-empty translation of a
/// component item whose path is MainForm.Caption (names without regard to ASCII case, blanks
/// around the parts ignored), else its designed caption "Kavro".
std::string TranslatedApplicationTitle(const TLanguageTemplate& items);

using kavro::ApplyClassNameList;

} // namespace kavro::cli
