// A file dialog as a form designs it: a named, non-visual component holding the title, the
// filter ("Description|patterns|..."), the chosen filter entry and the default extension, which
// the translator sets by name and each use of the dialog reads.
#pragma once

#include "Dialogs.h"

#include <QObject>
#include <QString>

namespace kavro::gui {

class TFileDialog : public QObject {
    Q_OBJECT
public:
    explicit TFileDialog(const QString& name, QObject* owner);

    QString Title;
    /// Pairs of a display text and its patterns, all separated by "|"; patterns by ";".
    QString Filter;
    int FilterIndex = 1; ///< the chosen entry, counted from 1
    QString DefaultExt;  ///< "*.pas", ".pas" or "pas"
    bool MultipleFiles = false;
    bool ConfirmOverwrite = false;

    /// The entries of Filter: display text and patterns ("*.c;*.h").
    struct Entry {
        QString Display, Patterns;
        bool operator==(const Entry&) const = default;
    };
    QList<Entry> Entries() const;

    /// The dialog options: each entry a name filter that shows its display text (the patterns
    /// in it are hidden) and filters by its patterns.
    FileDialogOptions Options() const;
    /// Takes back the entry the user chose in a dialog that was opened with Options().
    void Remember(const FileDialogResult& result);
};

/// The name filter of one entry: the display text, then its patterns between brackets and
/// separated by blanks, the form in which QFileDialog reads them.
QString NameFilter(const TFileDialog::Entry& entry);

} // namespace kavro::gui
