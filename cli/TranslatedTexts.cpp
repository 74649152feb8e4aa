#include "TranslatedTexts.h"

#include "base/Text.h"

#include <algorithm>

namespace kavro::cli {

std::string TranslatedApplicationTitle(const TLanguageTemplate& items) {
    std::string title = "Kavro";
    for (const TTemplateItem& item : items) {
        if (item.Kind != ikComponent || item.Translation.empty()) continue;
        const std::string_view path = TrimBlanks(item.Text);
        const auto dot = path.find('.');
        if (dot == std::string_view::npos) continue;
        // The form, then the property; a second "." would name a component of the form.
        if (SameTextAscii(TrimBlanks(path.substr(0, dot)), "MainForm") &&
            SameTextAscii(TrimBlanks(path.substr(dot + 1)), "Caption"))
            title = item.Translation;
    }
    return title;
}

} // namespace kavro::cli
