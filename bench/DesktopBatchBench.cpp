// The desktop program's batch against kavro-cli's: the same files converted through the main
// window's "Konvertovat" with the progress dialog shown (offscreen), and by `kavro-cli -JOBS:1`,
// alternately; prints the best time of each and their ratio.
//   kavro-desktop-bench [--reps N] [--files N] PROGRAM-FOLDER [CORPUS-FOLDER]
// PROGRAM-FOLDER holds kavro-cli, styles/ and jazyky/ (the build tree). The corpus, made when the
// folder is missing or empty, is N headers of /usr/include, flattened into one folder.
#include "gui/Dialogs.h"
#include "gui/KavroProgram.h"
#include "gui/KavroWindows.h"
#include "gui/MainForm.h"
#include "ui_MainForm.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace kavro::gui;
using Clock = std::chrono::steady_clock;

namespace {

// Answers nothing and shows nothing: the final message box is not part of the time.
class SilentDialogs final : public QtDialogs {
public:
    QString last;
    void Message(QWidget*, const QString&, const QString& text) override { last = text; }
};

void MakeCorpus(const fs::path& corpus, int files) {
    fs::create_directories(corpus);
    int n = 0;
    for (auto it = fs::recursive_directory_iterator("/usr/include"); it != fs::end(it) && n < files;
         ++it) {
        if (!it->is_regular_file() || it->path().extension() != ".h") continue;
        char name[32];
        std::snprintf(name, sizeof name, "f%05d.h", n++);
        fs::copy_file(it->path(), corpus / name, fs::copy_options::overwrite_existing);
    }
}

// A program folder of its own, so that closing writes no settings file into the build tree.
fs::path ProgramFolder(const fs::path& from) {
    const fs::path dir =
        fs::temp_directory_path() / ("kavro-desktop-bench-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const char* sub : {"styles", "jazyky"})
        fs::copy(from / sub, dir / sub, fs::copy_options::recursive);
    return dir;
}

double DesktopBatch(const fs::path& programDir, const fs::path& corpus, const fs::path& out) {
    fs::remove_all(out);
    fs::create_directories(out);
    SilentDialogs dialogs;
    kavro::SessionStart session;
    session.ProgramDir = programDir.string() + "/";
    session.LocaleIsCzechOrSlovak = true;
    KavroProgram program(dialogs, std::move(session));
    const auto windows = CreateWindows(program);
    TMainForm& main = *windows->MainForm;
    main.show();
    QCoreApplication::processEvents();
    Ui::TMainForm& ui = main.Form();
    ui.PageControl->setCurrentWidget(ui.tabHromadna);
    ui.memoSoubory->setPlainText(QString::fromStdString((corpus / "*.h").string()));
    ui.editDestDir->setText(QString::fromStdString(out.string()));
    const auto start = Clock::now();
    ui.bottonKonvertovat->click();
    while (main.Converting())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("  desktop: %.3f s  (%s)\n", seconds, qPrintable(dialogs.last));
    main.close();
    return seconds;
}

double CliBatch(const fs::path& cli, const fs::path& corpus, const fs::path& out) {
    fs::remove_all(out);
    fs::create_directories(out);
    const std::string pattern = (corpus / "*.h").string();
    const std::string dir = "-DIR:" + out.string();
    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        execl(cli.c_str(), cli.c_str(), "-JOBS:1", dir.c_str(), "-MOREFILES", pattern.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("  kavro-cli -JOBS:1: %.3f s  (exit %d)\n", seconds, WEXITSTATUS(status));
    return seconds;
}

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    int reps = 5, files = 3000;
    std::vector<std::string> rest;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--reps" && i + 1 < argc)
            reps = std::atoi(argv[++i]);
        else if (arg == "--files" && i + 1 < argc)
            files = std::atoi(argv[++i]);
        else
            rest.push_back(arg);
    }
    if (rest.empty()) {
        std::fprintf(stderr, "usage: kavro-desktop-bench [--reps N] [--files N] PROGRAM-FOLDER "
                             "[CORPUS-FOLDER]\n");
        return 2;
    }
    const fs::path build = rest[0];
    const fs::path corpus = rest.size() > 1 ? fs::path(rest[1]) : fs::path("/tmp/kavro-headers");
    if (!fs::exists(corpus) || fs::is_empty(corpus)) MakeCorpus(corpus, files);
    const fs::path programDir = ProgramFolder(build);
    const fs::path out = programDir / "out";
    double desktop = 1e9, cli = 1e9;
    for (int r = 0; r < reps; ++r) {
        std::printf("run %d\n", r + 1);
        desktop = std::min(desktop, DesktopBatch(programDir, corpus, out));
        cli = std::min(cli, CliBatch(build / "kavro-cli", corpus, out));
    }
    std::printf("best: desktop %.3f s, kavro-cli -JOBS:1 %.3f s, ratio %.2f\n", desktop, cli,
                desktop / cli);
    fs::remove_all(programDir);
    return 0;
}
