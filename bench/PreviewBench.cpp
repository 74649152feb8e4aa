// The main window's preview of a large source (offscreen): the time from the source field's change
// to the page shown, and the longest a keystroke in the source field waits meanwhile.
//   kavro-preview-bench [--reps N] [--size BYTES] PROGRAM-FOLDER
// PROGRAM-FOLDER holds styles/ and jazyky/ (the build tree). The source is the Pascal example
// repeated up to the size (1 MB unless told).
#include "gui/Dialogs.h"
#include "gui/KavroProgram.h"
#include "gui/KavroWindows.h"
#include "gui/MainForm.h"
#include "gui/Preview.h"
#include "ui_MainForm.h"

#include <QApplication>
#include <QLineEdit>
#include <QTextDocument>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace kavro::gui;
using Clock = std::chrono::steady_clock;

namespace {

class SilentDialogs final : public QtDialogs {
public:
    void Message(QWidget*, const QString&, const QString&) override {}
};

double Since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv) {
    int reps = 5;
    std::size_t size = 1000 * 1000;
    std::vector<std::string> rest;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--reps" && i + 1 < argc)
            reps = std::atoi(argv[++i]);
        else if (a == "--size" && i + 1 < argc)
            size = std::strtoull(argv[++i], nullptr, 10);
        else
            rest.push_back(a);
    }
    if (rest.size() != 1) {
        std::fprintf(stderr,
                     "usage: kavro-preview-bench [--reps N] [--size BYTES] PROGRAM-FOLDER\n");
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    const fs::path from = rest[0];
    const fs::path dir =
        fs::temp_directory_path() / ("kavro-preview-bench-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const char* sub : {"styles", "jazyky"})
        fs::copy(from / sub, dir / sub, fs::copy_options::recursive);
    std::ifstream example(from / "../data/examples/example.pas", std::ios::binary);
    std::stringstream text;
    text << example.rdbuf();
    std::string piece = text.str();
    if (piece.empty()) piece = "begin { comment } writeln('text', 42); end;\r\n";
    std::string source;
    while (source.size() < size)
        source += piece;
    for (const char* name : {"a.pas", "b.pas"})
        std::ofstream(dir / name, std::ios::binary) << source;

    SilentDialogs dialogs;
    kavro::SessionStart start;
    start.ProgramDir = dir.string() + "/";
    start.LocaleIsCzechOrSlovak = true;
    KavroProgram program(dialogs, std::move(start));
    const auto windows = CreateWindows(program);
    TMainForm& main = *windows->MainForm;
    main.show();
    QCoreApplication::processEvents();
    main.Nahled();
    QLineEdit& field = *main.Form().editPASsoubor;
    std::vector<double> shown, appeared, keystroke;
    for (int r = 0; r < reps; ++r) {
        const std::string file = (dir / (r % 2 == 0 ? "a.pas" : "b.pas")).string();
        // Typing the path: every keystroke is a change, each one answered by a new conversion.
        field.clear();
        double longest = 0;
        Clock::time_point last;
        for (char c : file) {
            last = Clock::now();
            field.insert(QString(QChar::fromLatin1(c)));
            longest = std::max(longest, Since(last));
            QCoreApplication::processEvents();
        }
        // The window's thread meanwhile: how long any one turn of its event loop takes (a
        // keystroke would wait that long), and when the preview first shows the new source.
        const QTextDocument* before = main.PreviewPane().document();
        double first = -1, stall = 0;
        while (!main.PreviewUpToDate()) {
            const auto turn = Clock::now();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            stall = std::max(stall, Since(turn));
            if (first < 0 && main.PreviewPane().document() != before) first = Since(last);
        }
        shown.push_back(Since(last));
        appeared.push_back(first < 0 ? Since(last) : first);
        keystroke.push_back(std::max(longest, stall));
    }
    std::sort(shown.begin(), shown.end());
    std::sort(appeared.begin(), appeared.end());
    std::sort(keystroke.begin(), keystroke.end());
    std::printf("source %zu bytes, page %zu bytes\n", source.size(),
                main.PreviewPageBytes().size());
    std::printf("last keystroke to the page's beginning shown: best %.1f ms, median %.1f ms, worst "
                "%.1f ms\n",
                appeared.front(), appeared[appeared.size() / 2], appeared.back());
    std::printf(
        "last keystroke to the whole page shown: best %.1f ms, median %.1f ms, worst %.1f ms\n",
        shown.front(), shown[shown.size() / 2], shown.back());
    std::printf("longest wait of the window's thread (a keystroke, an event-loop turn): median "
                "%.2f ms, worst %.2f ms\n",
                keystroke[keystroke.size() / 2], keystroke.back());
    windows->MainForm->close();
    fs::remove_all(dir);
    return 0;
}
