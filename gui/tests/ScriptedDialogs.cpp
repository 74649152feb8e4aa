/*
 * Answers dialog requests from queues instead of showing windows. Each override first passes its
 * arguments to Record, which stores the call and notifies the test, and then takes the oldest
 * answer queued for its kind; a plain message needs no answer. Open and save dialogs draw from one
 * common queue, so their answers must be scripted in the order the dialogs appear.
 */
#include "ScriptedDialogs.h"

namespace kavro::gui::testing {
namespace {

// Takes the oldest answer, or `otherwise` when the queue is empty. The answer is moved out before
// pop_front, which destroys the element.
template <typename T>
T Next(std::deque<T>& answers, T otherwise) {
    if (answers.empty()) return otherwise;
    T answer = std::move(answers.front());
    answers.pop_front();
    return answer;
}

} // namespace

// Stores the call before OnCall runs, so the callback already finds it in Calls. It may also queue
// the answer, which is taken only afterwards.
void ScriptedDialogs::Record(DialogCall call) {
    Calls.push_back(call);
    if (OnCall) OnCall(Calls.back());
}

QStringList ScriptedDialogs::Messages() const {
    QStringList texts;
    for (const DialogCall& call : Calls)
        if (call.What == DialogCall::Message) texts.append(call.Text);
    return texts;
}

std::vector<DialogCall> ScriptedDialogs::CallsOf(DialogCall::Kind kind) const {
    std::vector<DialogCall> out;
    for (const DialogCall& call : Calls)
        if (call.What == kind) out.push_back(call);
    return out;
}

void ScriptedDialogs::Message(QWidget*, const QString& title, const QString& text) {
    Record({.What = DialogCall::Message, .Title = title, .Text = text});
}

bool ScriptedDialogs::YesNo(QWidget*, const QString& title, const QString& text) {
    Record({.What = DialogCall::YesNo, .Title = title, .Text = text});
    return Next(yesNo_, false);
}

std::optional<QString> ScriptedDialogs::Input(QWidget*, const QString& title, const QString& prompt,
                                              const QString& initial) {
    Record({.What = DialogCall::Input, .Title = title, .Text = initial, .Prompt = prompt});
    const InputAnswer answer = Next(input_, InputAnswer{false, QString()});
    // An answer given with empty text still counts as confirmed and returns an empty string, not
    // nullopt.
    if (!answer.Given) return std::nullopt;
    return answer.Text;
}

std::optional<QString> ScriptedDialogs::Directory(QWidget*, const QString& title,
                                                  const QString& initial) {
    Record({.What = DialogCall::Directory, .Title = title, .Text = initial});
    const InputAnswer answer = Next(directory_, InputAnswer{false, QString()});
    if (!answer.Given) return std::nullopt;
    return answer.Text;
}

FileDialogResult ScriptedDialogs::NextFiles(const FileDialogOptions& options) {
    const Files files = Next(files_, Files{{}, -1});
    FileDialogResult result;
    result.Files = files.Names;
    // A dialog opened on filter 11 reports 11 for a scripted -1, and 2 for a scripted 2.
    result.SelectedFilter = files.Filter < 0 ? options.SelectedFilter : files.Filter;
    return result;
}

FileDialogResult ScriptedDialogs::OpenFiles(QWidget*, const FileDialogOptions& options) {
    Record({.What = DialogCall::OpenFiles, .Title = options.Title, .Options = options});
    return NextFiles(options);
}

FileDialogResult ScriptedDialogs::SaveFile(QWidget*, const FileDialogOptions& options) {
    Record({.What = DialogCall::SaveFile, .Title = options.Title, .Options = options});
    return NextFiles(options);
}

std::optional<QColor> ScriptedDialogs::Color(QWidget*, const QColor&) {
    Record({.What = DialogCall::Color});
    return Next(color_, std::optional<QColor>());
}

bool ScriptedDialogs::OpenUrl(const QUrl& url) {
    Record({.What = DialogCall::OpenUrl, .Url = url});
    // Unlike the questions, this succeeds when nothing is scripted, as does StartDetached; a
    // failure must be queued.
    return Next(url_, true);
}

bool ScriptedDialogs::StartDetached(const QString& program, const QStringList& arguments) {
    Record({.What = DialogCall::StartDetached, .Program = program, .Arguments = arguments});
    return Next(start_, true);
}

} // namespace kavro::gui::testing
