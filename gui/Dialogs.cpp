#include "Dialogs.h"

#include <QColorDialog>
#include <QDesktopServices>
#include <QFileDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <algorithm>

namespace kavro::gui {
namespace {

FileDialogResult RunFileDialog(QWidget* parent, const FileDialogOptions& options,
                               QFileDialog::AcceptMode mode, QFileDialog::FileMode fileMode) {
    const std::unique_ptr<QFileDialog> dialog = CreateFileDialog(parent, options, mode, fileMode);
    FileDialogResult result;
    result.SelectedFilter = options.SelectedFilter;
    if (dialog->exec() == QDialog::Accepted) {
        result.Files = dialog->selectedFiles();
        if (const int chosen = ChosenNameFilter(*dialog, options); chosen >= 0)
            result.SelectedFilter = chosen;
    }
    return result;
}

} // namespace

std::unique_ptr<QFileDialog> CreateFileDialog(QWidget* parent, const FileDialogOptions& options,
                                              QFileDialog::AcceptMode mode,
                                              QFileDialog::FileMode fileMode) {
    auto dialog = std::make_unique<QFileDialog>(parent, options.Title, options.Directory);
    dialog->setAcceptMode(mode);
    dialog->setFileMode(fileMode);
    // The options first: a change of HideNameFilterDetails sets the filters again, which falls
    // back to the first one.
    dialog->setOption(QFileDialog::DontConfirmOverwrite, !options.ConfirmOverwrite);
    dialog->setOption(QFileDialog::HideNameFilterDetails, options.HideFilterDetails);
    dialog->setNameFilters(options.NameFilters);
    if (options.SelectedFilter >= 0 && options.SelectedFilter < options.NameFilters.size())
        dialog->selectNameFilter(options.NameFilters[options.SelectedFilter]);
    dialog->setDefaultSuffix(options.DefaultSuffix);
    dialog->setSizeGripEnabled(true);
    return dialog;
}

int ChosenNameFilter(const QFileDialog& dialog, const FileDialogOptions& options) {
    const QString chosen = dialog.selectedNameFilter();
    for (qsizetype i = 0; i < options.NameFilters.size(); ++i) {
        const QString& filter = options.NameFilters[i];
        // With the patterns hidden the dialog names the filter by its text before them.
        const qsizetype open = filter.lastIndexOf(QStringLiteral(" ("));
        if (filter == chosen || (open >= 0 && filter.left(open) == chosen))
            return static_cast<int>(i);
    }
    return -1;
}

QString ShortenLongWords(const QString& text, const QFontMetrics& metrics, int width) {
    QStringList lines = text.split(u'\n');
    for (QString& line : lines) {
        QStringList words = line.split(u' ');
        for (QString& word : words)
            if (metrics.horizontalAdvance(word) > width)
                word = metrics.elidedText(word, Qt::ElideMiddle, width);
        line = words.join(u' ');
    }
    return lines.join(u'\n');
}

std::unique_ptr<QMessageBox> CreateMessageBox(QWidget* parent, const QString& title,
                                              const QString& text) {
    auto box =
        std::make_unique<QMessageBox>(QMessageBox::NoIcon, title, text, QMessageBox::Ok, parent);
    box->setTextFormat(Qt::PlainText);
    // The text wraps between words; a word too long for the screen (a long path) is shortened
    // in the middle, so that the box never grows wider than the screen.
    const QScreen* screen = parent != nullptr ? parent->screen() : QGuiApplication::primaryScreen();
    const int width =
        std::max(300, (screen != nullptr ? screen->availableGeometry().width() : 1024) / 2);
    box->setText(ShortenLongWords(text, box->fontMetrics(), width));
    return box;
}

void QtDialogs::Message(QWidget* parent, const QString& title, const QString& text) {
    CreateMessageBox(parent, title, text)->exec();
}

void QtDialogs::Warning(QWidget* parent, const QString& title, const QString& text) {
    const auto box = CreateMessageBox(parent, title, text);
    box->setIcon(QMessageBox::Warning);
    box->exec();
}

bool QtDialogs::YesNo(QWidget* parent, const QString& title, const QString& text) {
    return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::Yes) == QMessageBox::Yes;
}

std::optional<QString> QtDialogs::Input(QWidget* parent, const QString& title,
                                        const QString& prompt, const QString& initial) {
    bool ok = false;
    QString text = QInputDialog::getText(parent, title, prompt, QLineEdit::Normal, initial, &ok);
    // The flag separates an empty text confirmed with OK from a cancelled box.
    if (!ok) return std::nullopt;
    return text;
}

FileDialogResult QtDialogs::OpenFiles(QWidget* parent, const FileDialogOptions& options) {
    return RunFileDialog(parent, options, QFileDialog::AcceptOpen,
                         options.MultipleFiles ? QFileDialog::ExistingFiles
                                               : QFileDialog::ExistingFile);
}

std::optional<QString> QtDialogs::Directory(QWidget* parent, const QString& title,
                                            const QString& initial) {
    const QString folder = QFileDialog::getExistingDirectory(parent, title, initial);
    if (folder.isEmpty()) return std::nullopt;
    return folder;
}

FileDialogResult QtDialogs::SaveFile(QWidget* parent, const FileDialogOptions& options) {
    return RunFileDialog(parent, options, QFileDialog::AcceptSave, QFileDialog::AnyFile);
}

std::optional<QColor> QtDialogs::Color(QWidget* parent, const QColor& initial) {
    const QColor color = QColorDialog::getColor(initial, parent);
    // getColor reports cancelling as an invalid colour.
    if (!color.isValid()) return std::nullopt;
    return color;
}

bool QtDialogs::OpenUrl(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}

bool QtDialogs::StartDetached(const QString& program, const QStringList& arguments) {
    return QProcess::startDetached(program, arguments);
}

} // namespace kavro::gui
