/*
 * Looks up, reads and deletes one machine-wide settings value, opening the settings anew for each
 * call, so an entry found by Exists() may be gone when Path() reads it, which then returns an
 * empty string.
 */
#include "EditorRegistration.h"

#include "base/Errors.h"

#include <QFile>
#include <QSettings>
#include <QVariant>

namespace kavro::gui {
namespace {

const QString PathKey = QStringLiteral("Path");

/// The entry, without the organisation-wide file or the user's files as fallbacks.
class Entry {
public:
    Entry() : settings_(QSettings::SystemScope, "Dovrane", "Vosket") {
        settings_.setFallbacksEnabled(false);
    }
    QSettings* operator->() { return &settings_; }

private:
    QSettings settings_;
};

} // namespace

bool SystemEditorRegistration::Exists() {
    Entry entry;
    return entry->status() == QSettings::NoError && entry->contains(PathKey);
}

std::string SystemEditorRegistration::Path() {
    Entry entry;
    if (!entry->contains(PathKey)) return {};
    const QVariant value = entry->value(PathKey);
    // An unquoted comma makes QSettings split a value into a list: Path=/opt/a,b arrives as two
    // texts and throws.
    if (value.typeId() != QMetaType::QString)
        throw KavroError("Invalid data type for '" + PathKey.toStdString() + "'");
    return QFile::encodeName(value.toString()).toStdString();
}

void SystemEditorRegistration::Remove() {
    Entry entry;
    entry->remove(PathKey);
    entry->sync(); // a failure to remove is ignored
}

} // namespace kavro::gui
