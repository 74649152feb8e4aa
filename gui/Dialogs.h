// The one door to every dialog the program opens: message boxes, Yes/No questions, input boxes,
// file dialogs, the colour dialog, and the desktop's "open" and program start. The program uses
// QtDialogs; tests answer with scripted replies, so nothing blocks.
#pragma once

#include <QColor>
#include <QFileDialog>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <memory>
#include <optional>

class QFontMetrics;
class QMessageBox;
class QWidget;

namespace kavro::gui {

/// How a file dialog is set up.
struct FileDialogOptions {
    QString Title;
    QStringList NameFilters;        ///< "Description (*.a *.b)" each, in order
    int SelectedFilter = 0;         ///< index into NameFilters
    QString DefaultSuffix;          ///< without the dot; appended to a name without one
    QString Directory;              ///< where the dialog starts; empty: the current folder
    bool MultipleFiles = false;     ///< an open dialog may return several files
    bool ConfirmOverwrite = true;   ///< a save dialog asks before replacing a file
    bool HideFilterDetails = false; ///< show each filter's text without its bracketed patterns
};

/// What a file dialog returned: no files when it was cancelled.
struct FileDialogResult {
    QStringList Files;
    int SelectedFilter = 0; ///< the filter in force when it closed
    bool Accepted() const { return !Files.isEmpty(); }
};

class Dialogs {
public:
    virtual ~Dialogs() = default;

    /// A message box with one OK button.
    virtual void Message(QWidget* parent, const QString& title, const QString& text) = 0;
    /// A message box with one OK button and the warning icon; a plain message unless told.
    virtual void Warning(QWidget* parent, const QString& title, const QString& text) {
        Message(parent, title, text);
    }
    /// A question with the buttons Yes and No; true for Yes.
    virtual bool YesNo(QWidget* parent, const QString& title, const QString& text) = 0;
    /// An input box; nothing when cancelled.
    virtual std::optional<QString> Input(QWidget* parent, const QString& title,
                                         const QString& prompt, const QString& initial) = 0;
    /// An open dialog for existing files.
    virtual FileDialogResult OpenFiles(QWidget* parent, const FileDialogOptions& options) = 0;
    /// A folder picker starting at `initial` (the current folder when empty); nothing when
    /// cancelled.
    virtual std::optional<QString> Directory(QWidget* parent, const QString& title,
                                             const QString& initial) = 0;
    /// A save dialog for one file.
    virtual FileDialogResult SaveFile(QWidget* parent, const FileDialogOptions& options) = 0;
    /// The desktop's colour dialog; nothing when cancelled.
    virtual std::optional<QColor> Color(QWidget* parent, const QColor& initial) = 0;
    /// The desktop's "open" of a web or mailto address; false when nothing took it.
    virtual bool OpenUrl(const QUrl& url) = 0;
    /// Starts a program that runs on its own; false when it could not be started.
    virtual bool StartDetached(const QString& program, const QStringList& arguments) = 0;
};

/// The file dialog QtDialogs shows, set up from `options`: its filters, the chosen one among
/// them, its title and start folder.
std::unique_ptr<QFileDialog> CreateFileDialog(QWidget* parent, const FileDialogOptions& options,
                                              QFileDialog::AcceptMode mode,
                                              QFileDialog::FileMode fileMode);

/// The index in `options.NameFilters` of the filter chosen in `dialog`, or -1.
int ChosenNameFilter(const QFileDialog& dialog, const FileDialogOptions& options);

/// The text with every word (between blanks) wider than `width` shortened in the middle.
QString ShortenLongWords(const QString& text, const QFontMetrics& metrics, int width);

/// The message box QtDialogs shows: one OK button; a word too long for the screen is shortened
/// in the middle.
std::unique_ptr<QMessageBox> CreateMessageBox(QWidget* parent, const QString& title,
                                              const QString& text);

/// The real dialogs of Qt.
class QtDialogs : public Dialogs {
public:
    void Message(QWidget* parent, const QString& title, const QString& text) override;
    void Warning(QWidget* parent, const QString& title, const QString& text) override;
    bool YesNo(QWidget* parent, const QString& title, const QString& text) override;
    std::optional<QString> Input(QWidget* parent, const QString& title, const QString& prompt,
                                 const QString& initial) override;
    FileDialogResult OpenFiles(QWidget* parent, const FileDialogOptions& options) override;
    std::optional<QString> Directory(QWidget* parent, const QString& title,
                                     const QString& initial) override;
    FileDialogResult SaveFile(QWidget* parent, const FileDialogOptions& options) override;
    std::optional<QColor> Color(QWidget* parent, const QColor& initial) override;
    bool OpenUrl(const QUrl& url) override;
    bool StartDetached(const QString& program, const QStringList& arguments) override;
};

} // namespace kavro::gui
