// The pictures of the windows: freedesktop theme icons, with fallbacks shipped in the program.
#pragma once

#include <QIcon>

namespace kavro::gui {

enum IconId {
    IconConvert,
    IconSettings,
    IconAbout,
    IconExit,
    IconSingleTab,
    IconBatchTab,
    IconOpen,
    IconSave,
    IconEditStyle,
    IconAbort,
    IconNew,
    IconRename,
    IconDelete,
};

/// The theme's icon of that purpose, or the program's own when the theme has none.
QIcon ThemeIcon(IconId id);

} // namespace kavro::gui
