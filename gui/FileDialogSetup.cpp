/*
 * Turns a filter string and a filter index into file dialog options, and takes the chosen filter
 * back.
 */
#include "FileDialogSetup.h"

namespace kavro::gui {

TFileDialog::TFileDialog(const QString& name, QObject* owner) : QObject(owner) {
    setObjectName(name);
}

QList<TFileDialog::Entry> TFileDialog::Entries() const {
    const QStringList parts = Filter.split(u'|');
    QList<Entry> entries;
    // "Text|*.txt|All|*" gives two pairs. A last part without a partner is dropped, so an empty
    // Filter gives no entries.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        entries.append({parts[i], parts[i + 1]});
    return entries;
}

// Display "Pages" with "*.htm; *.html" becomes "Pages (*.htm *.html)".
QString NameFilter(const TFileDialog::Entry& entry) {
    QStringList patterns = entry.Patterns.split(u';', Qt::SkipEmptyParts);
    for (QString& pattern : patterns)
        pattern = pattern.trimmed();
    return entry.Display + QStringLiteral(" (") + patterns.join(u' ') + u')';
}

FileDialogOptions TFileDialog::Options() const {
    FileDialogOptions options;
    options.Title = Title;
    for (const Entry& entry : Entries())
        options.NameFilters.append(NameFilter(entry));
    options.SelectedFilter = FilterIndex - 1;
    QString suffix = DefaultExt;
    // ".txt" and "txt" both give "txt"; "tar.gz" keeps "gz".
    if (const qsizetype dot = suffix.lastIndexOf(u'.'); dot >= 0) suffix = suffix.mid(dot + 1);
    options.DefaultSuffix = suffix;
    options.MultipleFiles = MultipleFiles;
    options.ConfirmOverwrite = ConfirmOverwrite;
    options.HideFilterDetails = true;
    return options;
}

void TFileDialog::Remember(const FileDialogResult& result) {
    // FilterIndex counts from 1 and the result from 0. Cancelling leaves it unchanged.
    if (result.Accepted()) FilterIndex = result.SelectedFilter + 1;
}

} // namespace kavro::gui
