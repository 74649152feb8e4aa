// The language editor's per-machine entry: the system-scope settings "Dovrane"/"Vosket", key Path
// (on Linux the file /etc/xdg/Dovrane/Vosket.conf).
#pragma once

#include "i18n/LanguageEditor.h"

namespace kavro::gui {

class SystemEditorRegistration final : public EditorRegistration {
public:
    bool Exists() override;
    /// The folder as file-name bytes; throws KavroError "Invalid data type for 'Path'" for a
    /// value that is not one text (a list, a number, a byte array).
    std::string Path() override;
    void Remove() override;
};

} // namespace kavro::gui
