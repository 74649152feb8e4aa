#include "KavroWindows.h"

#include "AboutForm.h"
#include "FormPrubeh.h"
#include "HelpSystem.h"
#include "KavroProgram.h"
#include "MainForm.h"
#include "NastaveniForm.h"
#include "base/FileNames.h"

#include <QApplication>
#include <QLocale>
#include <QTimer>

namespace kavro::gui {

std::unique_ptr<KavroWindows> CreateWindows(KavroProgram& program) {
    auto windows = std::make_unique<KavroWindows>();
    windows->MainForm = std::make_unique<TMainForm>(program);
    TMainForm* main = windows->MainForm.get();
    windows->AboutForm = &main->AboutForm();
    windows->NastaveniForm = &main->NastaveniForm();
    windows->FormPrubeh = &main->FormPrubeh();
    program.Application.AddForm(main);
    program.Application.AddForm(windows->AboutForm);
    program.Application.AddForm(windows->NastaveniForm);
    program.Application.AddForm(windows->FormPrubeh);
    SetHelpKeywords(*windows);
    return windows;
}

int RunKavro(int argc, char** argv) {
    // The arguments as given: Qt takes some of its own out of argv ("-style=...").
    std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    QApplication application(argc, argv);
    const QLocale::Language language = QLocale::system().language();
    QtDialogs dialogs;
    KavroProgram program(dialogs, std::move(arguments),
                         language == QLocale::Czech || language == QLocale::Slovak);
    program.ApplicationTitle = "Kavro";
    program.HelpFile = "kavro.chm";
    try {
        program.ExecutableDir = ProgramDir();
        program.UserFolders = ProcessUserFolderVariables();
    } catch (const std::exception& e) {
        program.ShowMessage(nullptr, ErrorText(e));
        return 1;
    }
    // The help first, before any window exists; it outlives the windows.
    THelpSystem help(program);
    const std::unique_ptr<KavroWindows> windows = CreateWindows(program);
    QTimer::singleShot(0, windows->MainForm.get(), [&windows] { windows->MainForm->show(); });
    return application.exec();
}

} // namespace kavro::gui
