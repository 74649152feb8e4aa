#include "Icons.h"

#include <QFile>

// The pictures live in a static library: their resource must be registered by hand.
static void RegisterIcons() {
    Q_INIT_RESOURCE(icons);
}

namespace kavro::gui {
namespace {

struct IconName {
    const char* Theme;    // the freedesktop name
    const char* Fallback; // the shipped picture, in the program's resources
};

constexpr IconName Names[] = {
    {"go-next", ":/icons/convert.png"},          {"preferences-system", ":/icons/settings.png"},
    {"help-about", ":/icons/about.png"},         {"application-exit", ":/icons/exit.png"},
    {"text-x-generic", ":/icons/single.png"},    {"folder", ":/icons/batch.png"},
    {"document-open", ":/icons/open.png"},       {"document-save-as", ":/icons/save.png"},
    {"document-properties", ":/icons/edit.png"}, {"process-stop", ":/icons/abort.png"},
    {"document-new", ":/icons/new.png"},         {"edit-rename", ":/icons/rename.png"},
    {"edit-delete", ":/icons/delete.png"},
};

} // namespace

QIcon ThemeIcon(IconId id) {
    static const bool registered = (RegisterIcons(), true);
    (void)registered;
    const IconName& name = Names[id];
    const QString fallback = QString::fromLatin1(name.Fallback);
    return QIcon::fromTheme(QString::fromLatin1(name.Theme),
                            QFile::exists(fallback) ? QIcon(fallback) : QIcon());
}

} // namespace kavro::gui
