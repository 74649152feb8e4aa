// Dialogs for tests: every call is recorded, and answered from a script the test sets up before
// it triggers the action. An answer not scripted is the cancel answer (No, nothing, no files), so
// no test ever blocks on a dialog.
#pragma once

#include "gui/Dialogs.h"

#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace kavro::gui::testing {

struct DialogCall {
    enum Kind {
        Message,
        YesNo,
        Input,
        OpenFiles,
        SaveFile,
        Color,
        OpenUrl,
        StartDetached,
        Directory
    };
    Kind What = Message;
    QString Title{};             ///< the dialog's title
    QString Text{};              ///< the message or question; the initial text or folder
    QString Prompt{};            ///< the input box's prompt
    FileDialogOptions Options{}; ///< file dialogs
    QUrl Url{};
    QString Program{};
    QStringList Arguments{};
};

class ScriptedDialogs final : public Dialogs {
public:
    std::vector<DialogCall> Calls;
    /// Called with every call as it is made, before it is answered.
    std::function<void(const DialogCall&)> OnCall;

    void AnswerYesNo(bool yes) { yesNo_.push_back(yes); }
    void AnswerInput(std::optional<QString> text) {
        input_.push_back({text.has_value(), text.value_or(QString())});
    }
    /// The files the next file dialog returns (none: cancelled) and the filter it closes on
    /// (-1: the one it opened with).
    void AnswerFiles(QStringList files, int selectedFilter = -1) {
        files_.push_back({std::move(files), selectedFilter});
    }
    void AnswerColor(std::optional<QColor> color) { color_.push_back(color); }
    /// The folder the next folder picker returns (nothing: cancelled).
    void AnswerDirectory(std::optional<QString> folder) {
        directory_.push_back({folder.has_value(), folder.value_or(QString())});
    }
    void AnswerStart(bool started) { start_.push_back(started); }
    void AnswerUrl(bool opened) { url_.push_back(opened); }

    /// The texts of the message boxes shown, in order.
    QStringList Messages() const;
    /// The calls of one kind.
    std::vector<DialogCall> CallsOf(DialogCall::Kind kind) const;

    void Message(QWidget* parent, const QString& title, const QString& text) override;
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

private:
    struct Files {
        QStringList Names;
        int Filter;
    };
    void Record(DialogCall call);
    FileDialogResult NextFiles(const FileDialogOptions& options);

    std::deque<bool> yesNo_, start_, url_;
    struct InputAnswer {
        bool Given;
        QString Text;
    };
    std::deque<InputAnswer> input_, directory_;
    std::deque<Files> files_;
    std::deque<std::optional<QColor>> color_;
};

} // namespace kavro::gui::testing
