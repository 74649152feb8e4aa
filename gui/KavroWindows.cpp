/*
 * Builds the desktop program in dependency order and runs its message loop. RunKavro() makes the
 * application, the dialogs, the shared program object, the help and then the windows, each relying
 * on those before it. As locals they are destroyed in reverse, so the windows go first and the
 * application last.
 */
#include "KavroWindows.h"

#include "AboutForm.h"
#include "FormPrubeh.h"
#include "HelpSystem.h"
#include "KavroProgram.h"
#include "MainForm.h"
#include "NastaveniForm.h"
#include "app/Session.h"
#include "base/FileNames.h"

#include <QApplication>
#include <QLocale>
#include <QTimer>

namespace kavro::gui {

std::unique_ptr<KavroWindows> CreateWindows(KavroProgram& program) {
    auto windows = std::make_unique<KavroWindows>();
    windows->MainForm = std::make_unique<TMainForm>(program);
    // The main form already holds the other three, so the plain pointers below stay valid only as
    // long as MainForm lives.
    TMainForm* main = windows->MainForm.get();
    windows->AboutForm = &main->AboutForm();
    windows->NastaveniForm = &main->NastaveniForm();
    windows->FormPrubeh = &main->FormPrubeh();
    program.Application().AddForm(main);
    program.Application().AddForm(windows->AboutForm);
    program.Application().AddForm(windows->NastaveniForm);
    program.Application().AddForm(windows->FormPrubeh);
    SetHelpKeywords(*windows);
    return windows;
}

int RunKavro(int argc, char** argv) {
    // The arguments as given: Qt takes some of its own out of argv ("-style=...").
    std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    QApplication application(argc, argv);
    const QLocale::Language language = QLocale::system().language();
    QtDialogs dialogs;
    SessionStart start;
    start.Arguments = std::move(arguments);
    start.LocaleIsCzechOrSlovak = language == QLocale::Czech || language == QLocale::Slovak;
    // Comes after the QApplication, which the message box needs, and before the KavroProgram,
    // which takes these folders with it.
    try {
        start.ProgramDir = ProgramDir();
        start.UserFolders = ProcessUserFolderVariables();
    } catch (const std::exception& e) {
        dialogs.Message(nullptr, QStringLiteral("Kavro"), ErrorText(e));
        return 1;
    }
    KavroProgram program(dialogs, std::move(start));
    // The help first, before any window exists; it outlives the windows.
    THelpSystem help(program);
    const std::unique_ptr<KavroWindows> windows = CreateWindows(program);
    // A zero timer fires only once exec() runs, so the window is first shown inside the message
    // loop. With the main form as context, the call is dropped if the form is destroyed earlier.
    QTimer::singleShot(0, windows->MainForm.get(), [&windows] { windows->MainForm->show(); });
    return application.exec();
}

} // namespace kavro::gui
