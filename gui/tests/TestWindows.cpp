#include "TestWindows.h"

#include "ui_MainForm.h"

#include <QDeadlineTimer>
#include <QDialog>
#include <QTimer>
#include <filesystem>

namespace kavro::gui::testing {

QApplication& TestApplication() {
    static int argc = 1;
    static char name[] = "kavro-tests";
    static char* argv[] = {name, nullptr};
    // Lives until the process ends: windows of tests may outlive a test's scope only briefly.
    static auto* application = new QApplication(argc, argv);
    return *application;
}

void CloseNextModal(std::function<void(QDialog&)> action) {
    QTimer::singleShot(0, [action] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return;
        if (action) action(*dialog);
        dialog->done(QDialog::Accepted);
    });
}

namespace {

// The shipped data of the build tree, copied so that tests may change it.
void CopyProgramData(const std::string& to) {
    namespace fs = std::filesystem;
    for (const char* folder : {"styles", "jazyky"})
        fs::copy(fs::path(KAVRO_BINARY_DIR) / folder, fs::path(to) / folder,
                 fs::copy_options::recursive);
}

SessionStart ProgramStart(const std::string& folder, std::vector<std::string> arguments,
                          bool czechLocale) {
    SessionStart start;
    start.ProgramDir = folder;
    start.Arguments = std::move(arguments);
    start.LocaleIsCzechOrSlovak = czechLocale;
    return start;
}

} // namespace

TestWindows::TestWindows(std::vector<std::string> arguments, bool czechLocale)
    : program(dialogs, ProgramStart(folder.Dir(), std::move(arguments), czechLocale)) {
    TestApplication();
    CopyProgramData(folder.Path());
    windows = CreateWindows(program);
}

TestWindows::~TestWindows() {
    windows.reset();
}

Ui::TMainForm& TestWindows::MainUi() {
    return Main().Form();
}

void TestWindows::Start() {
    Main().show();
    QCoreApplication::processEvents();
    // Files on the command line: their conversion, then the closing it queues.
    if (WaitForConversion()) QCoreApplication::processEvents();
}

bool TestWindows::WaitForConversion(int milliseconds) {
    QDeadlineTimer deadline(milliseconds);
    QTimer wake; // the wait below ends at the latest with its next tick
    wake.start(20);
    while (Main().Converting()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

void TestWindows::Close() {
    Main().close();
    QCoreApplication::processEvents();
}

} // namespace kavro::gui::testing
