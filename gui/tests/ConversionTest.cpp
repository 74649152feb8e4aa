// The conversion commands of the main window: single files, batches, errors, cancelling, the file
// dialogs and dropped files.
#include "TestWindows.h"
#include "base/IniFile.h"
#include "cli/KavroCli.h"
#include "gui/FileDialogSetup.h"
#include "ui_FormPrubeh.h"
#include "ui_MainForm.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace kavro;
using namespace kavro::gui;
using namespace kavro::gui::testing;
using kavro::testing::CurrentDir;
using kavro::testing::ReadFile;
namespace fs = std::filesystem;

namespace {

const QString Converted = U("Soubor byl úspěšně zkonvertován.");
const QString Errors = U("Při konverzi se vyskytly chyby. Některé soubory nebyly zkonvertovány.");
const QString NotRecognised =
    U("Nepovedlo se automaticky rozpoznat programovací jazyk. Nastavte ho ručně.");
const QString Cancelled = U("Konverze přerušena.");
QString Count(int n) {
    if (n == 1) return U("Zkonvertován 1 soubor.");
    return (n >= 2 && n <= 4 ? U("Zkonvertovány %1 soubory.") : U("Zkonvertováno %1 souborů."))
        .arg(n);
}

// A file of `size` bytes without a line break: a sparse file of zeros, which costs no disk.
void OneLineFile(const std::string& path, std::uintmax_t size) {
    kavro::testing::WriteFile(path, "");
    fs::resize_file(path, size);
}

// A started program whose current folder is its src/ folder.
class Conversion : public ::testing::Test {
protected:
    void SetUp() override {
        t.folder.Write("src/a.pas", "begin end.\r\n");
        here = std::make_unique<CurrentDir>(t.folder / "src");
        t.Start();
    }
    Ui::TMainForm& ui() { return t.MainUi(); }
    std::string Src(const std::string& name) { return t.folder / ("src/" + name); }
    void Batch(const QStringList& lines, const QString& folder = {}) {
        ui().PageControl->setCurrentWidget(ui().tabHromadna);
        ui().memoSoubory->setPlainText(lines.join(u'\n'));
        ui().editDestDir->setText(folder);
    }
    void Convert() {
        t.dialogs.Calls.clear();
        ui().bottonKonvertovat->click();
        ASSERT_TRUE(t.WaitForConversion());
    }
    // Converts where a pipe is involved; a conversion still waiting for the pipe after a while is
    // let go by opening its other end (`flags`), so that the test fails rather than hangs.
    void ConvertWithPipe(const std::string& fifo, int flags) {
        t.dialogs.Calls.clear();
        ui().bottonKonvertovat->click();
        if (t.WaitForConversion(10000)) return;
        const int other = ::open(fifo.c_str(), flags | O_NONBLOCK | O_CLOEXEC);
        const bool ended = t.WaitForConversion();
        ::close(other);
        FAIL() << "the conversion waited for the pipe " << fifo << (ended ? "" : " for ever");
    }

    // Members are destroyed in reverse order, so the CurrentDir goes before the TestWindows whose
    // folder it points into. Swapping the two would turn that round.
    TestWindows t;
    std::unique_ptr<CurrentDir> here;
};

} // namespace

TEST_F(Conversion, AnEmptySourceFieldDoesNothingVisible) {
    Convert();
    EXPECT_TRUE(t.dialogs.Calls.empty());
    EXPECT_EQ(ui().editHTMLsoubor->text(), "");
}

TEST_F(Conversion, SingleFileGetsItsTargetNameAndTheSuccessMessage) {
    ui().editPASsoubor->setText("a.pas");
    Convert();
    EXPECT_EQ(ui().editHTMLsoubor->text(), "a.html");
    EXPECT_EQ(t.dialogs.Messages(), QStringList{Converted});
    EXPECT_TRUE(fs::exists(Src("a.html")));
    EXPECT_FALSE(t.Prubeh().isVisible());
    // The single file's bar shows the share of it read: all of it.
    EXPECT_EQ(t.Prubeh().Form().progressPrubeh->maximum(), 100);
    EXPECT_EQ(t.Prubeh().Form().progressPrubeh->value(), 100);
    // A target already named stays.
    ui().editHTMLsoubor->setText("page.xhtml");
    Convert();
    EXPECT_TRUE(fs::exists(Src("page.xhtml")));
}

TEST_F(Conversion, TheFragmentBoxAndThePageSettingsReachEveryPage) {
    t.folder.Write("src/b.pas", "\tx\r\n");
    fs::create_directory(t.folder / "out");
    // The settings dialog's choices, in force as it leaves them.
    t.program.Model().SetLineNumbers(true);
    t.program.Model().SetTabWidth(2);
    EXPECT_FALSE(ui().checkFragment->isChecked());
    ui().checkFragment->click();
    EXPECT_TRUE(t.program.Settings().Fragment);
    ui().editPASsoubor->setText("b.pas");
    Convert();
    const std::string single = ReadFile(Src("b.html"));
    EXPECT_TRUE(single.starts_with("<pre class=\"kavro\">")) << single;
    EXPECT_NE(single.find("aria-hidden=\"true\">   1 </span>  x\r\n"), std::string::npos) << single;
    Batch({"*.pas"}, QString::fromStdString(t.folder / "out"));
    Convert();
    EXPECT_EQ(t.dialogs.Messages(), QStringList{Count(2)});
    for (const char* page : {"out/a.html", "out/b.html"})
        EXPECT_TRUE(ReadFile(t.folder / page).starts_with("<pre class=\"kavro\">")) << page;
    // Unticked, a whole page again.
    ui().checkFragment->click();
    EXPECT_FALSE(t.program.Settings().Fragment);
    Convert();
    EXPECT_TRUE(ReadFile(t.folder / "out/a.html").starts_with("<html>"));
}

TEST_F(Conversion, AMissingSourceShowsTheErrorWithItsPathThenTheErrorMessage) {
    ui().editPASsoubor->setText("missing.pas");
    Convert();
    const QStringList messages = t.dialogs.Messages();
    // Two messages in a fixed order: first the error of the file, ending with the source's path in
    // brackets, then the general one that closes the run.
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[0].startsWith("Unable to open missing.pas")) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].endsWith(" (missing.pas)")) << messages[0].toStdString();
    EXPECT_EQ(messages[1], Errors);
}

TEST_F(Conversion, AnUnrecognisedLanguageGivesOnlyItsMessageAndNoPage) {
    t.folder.Write("src/notes.xyz", "text\r\n");
    // Entry 0 leaves the language to be recognised automatically, which cannot work for the
    // extension .xyz.
    ui().comboProgJazyk->setCurrentIndex(0);
    ui().editPASsoubor->setText("notes.xyz");
    Convert();
    EXPECT_EQ(t.dialogs.Messages(), QStringList{NotRecognised});
    EXPECT_FALSE(fs::exists(Src("notes.html")));
    // The flag was cleared by its message: the next file succeeds plainly.
    ui().editPASsoubor->setText("a.pas");
    // The target field has to be emptied by hand, because a name already there is kept and the
    // page would go to the wrong file.
    ui().editHTMLsoubor->clear();
    Convert();
    EXPECT_EQ(t.dialogs.Messages(), QStringList{Converted});
    // A language chosen by hand converts the same file.
    ui().comboProgJazyk->setCurrentIndex(slText);
    ui().editPASsoubor->setText("notes.xyz");
    ui().editHTMLsoubor->clear();
    Convert();
    EXPECT_EQ(t.dialogs.Messages(), QStringList{Converted});
}

TEST_F(Conversion, BatchExpandsPatternsAndLinesIntoTheTargetFolder) {
    t.folder.Write("src/b.pas", "x\r\n");
    t.folder.Write("src/.hidden.pas", "x\r\n");
    t.folder.Write("src/rel.js", "x\r\n");
    fs::create_directory(Src("dir.pas"));
    fs::create_directory(t.folder / "out");
    Batch({QString::fromStdString(Src("*.pas")), "", QString::fromStdString(Src("missing.pas")),
           "rel.js"},
          QString::fromStdString(t.folder / "out"));
    // What the progress dialog shows while the jobs run: names of the jobs, in their order.
    const QStringList jobs{".hidden.pas", "a.pas", "b.pas", "rel.js"};
    QStringList shown;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const QString name = t.Prubeh().Form().labelZdrojN->text();
        if (t.Prubeh().isVisible() && (shown.isEmpty() || shown.back() != name)) shown.append(name);
    });
    watch.start(0);
    Convert();
    watch.stop();
    ASSERT_FALSE(shown.isEmpty());
    for (qsizetype i = 1; i < shown.size(); ++i)
        EXPECT_LT(jobs.indexOf(shown[i - 1]), jobs.indexOf(shown[i]))
            << shown.join(' ').toStdString();
    EXPECT_EQ(t.Prubeh().Form().labelZdrojN->text(), "rel.js");
    EXPECT_EQ(t.dialogs.Messages(), QStringList{Count(4)});
    EXPECT_EQ(kavro::testing::ListFolder(t.folder / "out"),
              ".hidden.html\na.html\nb.html\nrel.html\n");
    EXPECT_EQ(t.Prubeh().Form().progressPrubeh->maximum(), 3);
    EXPECT_FALSE(t.Prubeh().isVisible());
    // The same batch again: the same count; a single conversion before it adds nothing.
    ui().PageControl->setCurrentWidget(ui().tabJednoducha);
    ui().editPASsoubor->setText("a.pas");
    Convert();
    ui().PageControl->setCurrentWidget(ui().tabHromadna);
    Convert();
    EXPECT_EQ(t.dialogs.Messages(), QStringList{Count(4)});
}

TEST_F(Conversion, BatchLeavesUnrecognisedFilesOutOfTheCountWithoutAMessage) {
    t.folder.Write("src/notes.xyz", "x\r\n");
    // Automatic recognition again. Unlike the single conversion of the same file, a batch shows no
    // message for it and only counts one file fewer.
    ui().comboProgJazyk->setCurrentIndex(0);
    Batch({"a.pas", "notes.xyz"});
    Convert();
    EXPECT_EQ(t.dialogs.Messages(), QStringList{Count(1)});
    EXPECT_FALSE(fs::exists(Src("notes.html")));
}

// Jobs of one batch that would write one page: the first keeps it; a later one of another source
// is an error in its turn, naming both files; the same source again is left out quietly.
TEST_F(Conversion, JobsOfOneBatchNeverWriteOnePageTwice) {
    for (const char* name : {"x.js", "x.vbs", "y.js", "example.pas", "example.js", "b.pas"})
        t.folder.Write(std::string("src/") + name, "x\r\n");
    fs::create_directory(t.folder / "out");
    fs::create_directory(t.folder / "links");
    fs::create_symlink("a.html", t.folder / "links/b.html");
    const QString src = QString::fromStdString(t.folder / "src/");
    const QString out = QString::fromStdString(t.folder / "out");
    const auto refused = [&](const QString& later, const QString& earlier) {
        return "Stejnou stránku zapisuje soubor " + earlier +
               "; tento soubor nebyl zkonvertován. (" + later + ")";
    };
    const struct {
        const char* what;
        QStringList lines;
        QString folder;
        QStringList messages;
        std::vector<std::pair<std::string, std::string>> pages; // page, the source in its title
    } cases[] = {
        {"*.js and *.vbs into one folder",
         {src + "*.js", src + "*.vbs"},
         out,
         {refused(src + "x.vbs", src + "x.js"), Errors},
         {{"out/x.html", "x.js"}, {"out/y.html", "y.js"}}},
        {"example.* beside the sources",
         {"example.*"},
         {},
         {refused(src + "example.pas", src + "example.js"), Errors},
         {{"src/example.html", "example.js"}}},
        {"one source under two spellings",
         {"b.pas", src + "b.*", "./b.pas"},
         {},
         {Count(1)},
         {{"src/b.html", "b.pas"}}},
        {"a link to another job's page",
         {"a.pas", "b.pas"},
         QString::fromStdString(t.folder / "links"),
         {refused("b.pas", "a.pas"), Errors},
         {{"links/a.html", "a.pas"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& [page, title] : c.pages)
            fs::remove(t.folder / page);
        Batch(c.lines, c.folder);
        Convert();
        EXPECT_EQ(t.dialogs.Messages(), c.messages);
        for (const auto& [page, title] : c.pages)
            EXPECT_NE(ReadFile(t.folder / page).find("<title>" + title + "</title>"),
                      std::string::npos)
                << page;
    }
    EXPECT_TRUE(fs::is_symlink(t.folder / "links/b.html"));
}

TEST_F(Conversion, BatchErrorsAreShownPerFileAndReplaceTheCount) {
    t.folder.Write("src/b.pas", "x\r\n");
    // The target folder does not exist, so writing fails for both files. The batch must still go
    // on to the second.
    Batch({"a.pas", "b.pas"}, QString::fromStdString(t.folder / "no-such-folder"));
    Convert();
    const QStringList messages = t.dialogs.Messages();
    // One error for each file and the general message, which takes the place of the count: 2 + 1 =
    // 3.
    ASSERT_EQ(messages.size(), 3);
    EXPECT_TRUE(messages[0].endsWith(" (a.pas)")) << messages[0].toStdString();
    EXPECT_TRUE(messages[1].endsWith(" (b.pas)")) << messages[1].toStdString();
    EXPECT_EQ(messages[2], Errors);
}

// A style file that is there but cannot be read (here: over the size limit, or a folder) is an
// error box naming it for each file, and no page is written without its highlighting.
TEST_F(Conversion, AnUnreadableStyleIsAnErrorNamingIt) {
    t.folder.Write("src/b.pas", "x\r\n");
    const std::string style = t.folder / "styles/Normal.ini";
    const std::string normal = ReadFile(style);
    const struct {
        const char* what;
        std::function<void()> make;
        std::string reason;
    } cases[] = {
        {"too large",
         [&] { t.folder.Write("styles/Normal.ini", normal + std::string(IniMaxFileSize, '\n')); },
         IniTooLargeReason},
        {"a folder",
         [&] {
             fs::remove(style);
             fs::create_directories(style);
         },
         "Is a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        const QString error = QString::fromStdString("Unable to read " + style + ": " + c.reason);
        ui().PageControl->setCurrentWidget(ui().tabJednoducha);
        ui().editPASsoubor->setText("a.pas");
        ui().editHTMLsoubor->setText("a.html");
        Convert();
        EXPECT_EQ(t.dialogs.Messages(), (QStringList{error + " (a.pas)", Errors}));
        Batch({"a.pas", "b.pas"});
        Convert();
        EXPECT_EQ(t.dialogs.Messages(),
                  (QStringList{error + " (a.pas)", error + " (b.pas)", Errors}));
        EXPECT_FALSE(fs::exists(Src("a.html")) || fs::exists(Src("b.html")));
        fs::remove_all(style);
        t.folder.Write("styles/Normal.ini", normal);
    }
}

// A page replaces only a page: any other existing target is refused with an error box that names
// it, and a batch goes on; the batch extension in force counts as a page's.
TEST_F(Conversion, OnlyAnExistingPageIsReplaced) {
    const std::string mine = "the user's own text\r\n";
    for (const std::string name : {"b.cc", "b.cxx", "b.hh", "b.inc", "b.vb", "b.py", "b.cpp",
                                   "b.pas", "b.txt", "b.php", "b.html~", "b"}) {
        SCOPED_TRACE(name);
        t.folder.Write("src/" + name, mine);
        ui().PageControl->setCurrentWidget(ui().tabJednoducha);
        ui().editPASsoubor->setText("a.pas");
        ui().editHTMLsoubor->setText(QString::fromStdString(name));
        Convert();
        EXPECT_EQ(t.dialogs.Messages(),
                  (QStringList{QString::fromStdString(
                                   "Unable to write to " + name +
                                   ": it is an existing file that is not a page, which is never "
                                   "replaced (a.pas)"),
                               Errors}));
        EXPECT_EQ(ReadFile(Src(name)), mine);
    }
    t.program.Model().SetHtmlExtension("page");
    t.folder.Write("src/b.pas", "x\r\n");
    t.folder.Write("src/a.page", "an old page");
    fs::create_symlink("a.pas", Src("b.page"));
    Batch({"a.pas", "b.pas"});
    Convert();
    const QStringList messages = t.dialogs.Messages();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[0].startsWith("Unable to write to b.page: it leads to "))
        << messages[0].toStdString();
    EXPECT_EQ(messages[1], Errors);
    EXPECT_NE(ReadFile(Src("a.page")).find("<html>"), std::string::npos);
    EXPECT_EQ(ReadFile(Src("a.pas")), "begin end.\r\n");
}

TEST_F(Conversion, ABatchWithoutJobsShowsACountOfNothing) {
    // Two ways to have no jobs: an empty list, and lines of which none leads to a file.
    for (const QStringList& lines : {QStringList{}, QStringList{"", "missing.pas", "*.none"}}) {
        Batch(lines);
        bool progressShown = false;
        // The hook runs while the message is being asked for, the one moment at which a progress
        // dialog left open would be seen. It refers to this round's flag, so it is set again in
        // each round.
        t.dialogs.OnCall = [&](const DialogCall&) { progressShown = t.Prubeh().isVisible(); };
        Convert();
        EXPECT_EQ(t.dialogs.Messages(), QStringList{Count(0)});
        EXPECT_FALSE(progressShown);
    }
}

TEST_F(Conversion, CancelDuringTheSecondOfFiveFiles) {
    QStringList lines;
    for (const char* name : {"f1", "f2", "f3", "f4", "f5"}) {
        t.folder.Write(std::string("src/") + name + ".pas", "begin end.\r\n");
        lines.append(QString::fromLatin1(name) + ".pas");
    }
    // The second one is long enough to be cancelled in work: one line of 1 GiB, read at once.
    OneLineFile(Src("f2.pas"), std::uintmax_t{1} << 30);
    t.folder.Write("src/f4.html", "old page");
    Batch(lines);
    bool pressed = false;
    QTimer press;
    QObject::connect(&press, &QTimer::timeout, [&] {
        if (pressed || t.Prubeh().Form().labelZdrojN->text() != "f2.pas") return;
        pressed = true;
        EXPECT_TRUE(fs::exists(Src("f1.html")));
        EXPECT_FALSE(fs::exists(Src("f2.html"))); // the page in work has no name yet
        t.Prubeh().Form().buttonZrusit->click();
    });
    press.start(0);
    Convert();
    press.stop();
    EXPECT_TRUE(pressed);
    EXPECT_EQ(t.dialogs.Messages(), QStringList{Cancelled});
    EXPECT_TRUE(fs::exists(Src("f1.html")));
    EXPECT_FALSE(fs::exists(Src("f2.html")));
    EXPECT_FALSE(fs::exists(Src("f3.html")));
    EXPECT_TRUE(ReadFile(Src("f4.html")) == "old page");
    EXPECT_FALSE(fs::exists(Src("f5.html")));
    EXPECT_FALSE(t.program.Session().CancelFlag());
    EXPECT_EQ(kavro::testing::ListFolder(t.folder / "src"),
              "a.pas\nf1.html\nf1.pas\nf2.pas\nf3.pas\nf4.html\nf4.pas\nf5.pas\n");
}

// A source without line breaks: Cancel answers within a read block, and the bar shows the share
// read until then. The old page stays.
TEST_F(Conversion, CancelAnswersOnAOneLineFile) {
    OneLineFile(Src("long.txt"), std::uintmax_t{1} << 30);
    t.folder.Write("src/long.html", "old page");
    ui().editPASsoubor->setText("long.txt");
    int shownAtCancel = -1;
    QTimer press;
    QObject::connect(&press, &QTimer::timeout, [&] {
        const int value = t.Prubeh().Form().progressPrubeh->value();
        if (shownAtCancel >= 0 || !t.Main().Converting() || value <= 0) return;
        shownAtCancel = value;
        t.Prubeh().Form().buttonZrusit->click();
    });
    press.start(0);
    Convert();
    press.stop();
    EXPECT_GT(shownAtCancel, 0);
    EXPECT_LT(shownAtCancel, 100);
    EXPECT_EQ(t.dialogs.Messages(), QStringList{Cancelled});
    EXPECT_EQ(kavro::testing::ListFolder(t.folder / "src"), "a.pas\nlong.html\nlong.txt\n");
    EXPECT_TRUE(ReadFile(Src("long.html")) == "old page");
}

// A pipe (with a writer or without) or a device as the source would hold the conversion until it
// ends: it is refused at once, with the reason.
TEST_F(Conversion, ASourceThatIsNoRegularFileIsRefused) {
    ASSERT_EQ(::mkfifo(Src("fifo.pas").c_str(), 0644), 0);
    const auto refused = [&](const QString& source) {
        SCOPED_TRACE(source.toStdString());
        ui().editPASsoubor->setText(source);
        ui().editHTMLsoubor->setText("out.html");
        ConvertWithPipe(Src("fifo.pas"), O_WRONLY);
        EXPECT_EQ(t.dialogs.Messages(),
                  (QStringList{"Unable to open " + source + ": not a regular file (" + source + ")",
                               Errors}));
        EXPECT_FALSE(fs::exists(Src("out.html")));
    };
    refused("fifo.pas"); // no writer: opening it would wait for one
    const int writer = ::open(Src("fifo.pas").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    refused("fifo.pas"); // a writer that writes nothing
    ::close(writer);
    refused("/dev/zero"); // no end
}

// A pipe as the target: one that nobody reads is refused at once; on one that is read, Cancel
// answers within a read block and the page just stops.
TEST_F(Conversion, CancelOnAPipeAsTheTarget) {
    ASSERT_EQ(::mkfifo(Src("fifo.html").c_str(), 0644), 0);
    ui().editPASsoubor->setText("a.pas");
    ui().editHTMLsoubor->setText("fifo.html");
    ConvertWithPipe(Src("fifo.html"), O_RDONLY);
    EXPECT_EQ(
        t.dialogs.Messages(),
        (QStringList{"Unable to create fifo.html: no process reads the pipe (a.pas)", Errors}));

    OneLineFile(Src("long.txt"), std::uintmax_t{1} << 30);
    ui().editPASsoubor->setText("long.txt");
    const int fd = ::open(Src("fifo.html").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    std::atomic<bool> ended{false};
    std::atomic<std::size_t> received{0};
    std::thread reader([&] { // until the conversion has ended and the pipe is empty
        char block[65536];
        for (;;) {
            const ssize_t n = ::read(fd, block, sizeof block);
            if (n > 0)
                received += static_cast<std::size_t>(n);
            else if (n == 0 && ended)
                break;
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    bool pressed = false;
    QTimer press;
    QObject::connect(&press, &QTimer::timeout, [&] {
        if (pressed || t.Prubeh().Form().progressPrubeh->value() <= 0) return;
        pressed = true;
        t.Prubeh().Form().buttonZrusit->click();
    });
    press.start(0);
    t.dialogs.Calls.clear();
    ui().bottonKonvertovat->click();
    const bool finished = t.WaitForConversion();
    ended = true;
    reader.join();
    ::close(fd);
    press.stop();
    ASSERT_TRUE(finished);
    EXPECT_TRUE(pressed);
    EXPECT_EQ(t.dialogs.Messages(), QStringList{Cancelled});
    EXPECT_GT(received.load(), 0U);
    EXPECT_LT(received.load(), std::size_t{1} << 30);
    EXPECT_TRUE(fs::is_fifo(Src("fifo.html")));
}

// The window's own event loop runs all through a long file: a timer's ticks are counted while a
// source of 400 MiB without line breaks is converted.
TEST_F(Conversion, TheWindowStaysLiveDuringALongLine) {
    OneLineFile(Src("long.txt"), std::uintmax_t{400} << 20);
    ui().editPASsoubor->setText("long.txt");
    ui().editHTMLsoubor->setText("/dev/null"); // no page of 400 MiB on the disk
    int ticks = 0, shares = 0, lastShare = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (!t.Main().Converting()) return;
        ++ticks;
        const int value = t.Prubeh().Form().progressPrubeh->value();
        if (value != lastShare) ++shares;
        lastShare = value;
    });
    tick.start(1);
    const auto start = std::chrono::steady_clock::now();
    Convert();
    const auto took = std::chrono::steady_clock::now() - start;
    tick.stop();
    EXPECT_EQ(t.dialogs.Messages(), QStringList{Converted});
    // At least one tick for every 50 ms the conversion took (none would come if the window waited
    // for it), and the bar moved while it ran.
    EXPECT_GE(
        ticks,
        std::max<long>(2, std::chrono::duration_cast<std::chrono::milliseconds>(took).count() / 50))
        << "conversion took " << std::chrono::duration<double>(took).count() << " s";
    EXPECT_GE(shares, 1);
}

// While a command runs, what would change it is disabled; About and Exit are not.
TEST_F(Conversion, WhileAConversionRunsOnlyWhatCannotChangeItStaysEnabled) {
    OneLineFile(Src("long.txt"), std::uintmax_t{1} << 30);
    const std::initializer_list<QWidget*> commands{
        ui().bottonKonvertovat,   ui().bottonNastaveni,    ui().buttonUpravStyl,
        ui().buttonDialogOtevrit, ui().buttonDialogUlozit, ui().buttonDialogHOtevrit,
        ui().comboStyl,           ui().comboProgJazyk};
    for (QWidget* tab : {static_cast<QWidget*>(ui().tabJednoducha), ui().tabHromadna}) {
        SCOPED_TRACE(tab->objectName().toStdString());
        ui().PageControl->setCurrentWidget(tab);
        ui().editPASsoubor->setText("long.txt");
        ui().memoSoubory->setPlainText("long.txt");
        const int other = 1 - ui().PageControl->currentIndex();
        bool seen = false;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&] {
            if (seen || !t.Main().Converting()) return;
            seen = true;
            for (QWidget* control : commands)
                EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
            EXPECT_FALSE(ui().PageControl->isTabEnabled(other));
            EXPECT_TRUE(ui().PageControl->isTabEnabled(1 - other));
            EXPECT_TRUE(ui().bottonInformace->isEnabled());
            EXPECT_TRUE(ui().bottonKonec->isEnabled());
            t.Main().SpustitKonverzi(); // a second command is not started
            t.Prubeh().Form().buttonZrusit->click();
        });
        look.start(0);
        Convert();
        look.stop();
        EXPECT_TRUE(seen);
        EXPECT_EQ(t.dialogs.Messages(), QStringList{Cancelled});
        for (QWidget* control : commands)
            EXPECT_TRUE(control->isEnabled()) << control->objectName().toStdString();
        EXPECT_TRUE(ui().PageControl->isTabEnabled(other));
    }
}

// Exit while a batch runs asks whether to cancel it: Yes cancels it and closes the window after
// the final message; No lets it go on to its end, and the window stays.
TEST(ConversionExit, ExitDuringABatchAsksWhetherToCancel) {
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        TestWindows w;
        w.folder.Write("src/a.pas", "begin end.\r\n");
        OneLineFile(w.folder / "src/long.txt", (yes ? std::uintmax_t{1024} : std::uintmax_t{64})
                                                   << 20);
        CurrentDir inSrc(w.folder / "src");
        w.Start();
        w.MainUi().PageControl->setCurrentWidget(w.MainUi().tabHromadna);
        w.MainUi().memoSoubory->setPlainText("long.txt\na.pas");
        w.dialogs.AnswerYesNo(yes);
        bool asked = false;
        QTimer quit;
        QObject::connect(&quit, &QTimer::timeout, [&] {
            if (asked || !w.Main().Converting()) return;
            asked = true;
            w.MainUi().bottonKonec->click();
            EXPECT_TRUE(w.Main().isVisible()); // not before the conversion has ended
        });
        quit.start(0);
        w.MainUi().bottonKonvertovat->click();
        ASSERT_TRUE(w.WaitForConversion());
        quit.stop();
        QCoreApplication::processEvents();
        ASSERT_TRUE(asked);
        const auto questions = w.dialogs.CallsOf(DialogCall::YesNo);
        ASSERT_EQ(questions.size(), 1U);
        EXPECT_EQ(questions[0].Text, U("Probíhá konverze. Chcete ji přerušit a program ukončit?"));
        EXPECT_EQ(w.dialogs.Messages(), QStringList{yes ? Cancelled : Count(2)});
        EXPECT_EQ(fs::exists(w.folder / "src/a.html"), !yes);
        EXPECT_EQ(w.Main().isVisible(), !yes);
        EXPECT_EQ(w.program.Translator() == nullptr, yes); // closing has run
    }
}

// About opens during a conversion and does not hold it: the batch ends, with its final message,
// while About is still open.
TEST_F(Conversion, AConversionGoesOnWhileAboutIsOpen) {
    OneLineFile(Src("long.txt"), std::uintmax_t{64} << 20);
    t.folder.Write("src/b.pas", "begin end.\r\n");
    Batch({"long.txt", "a.pas", "b.pas"});
    bool aboutOpenAtTheEnd = false;
    t.dialogs.OnCall = [&](const DialogCall&) { aboutOpenAtTheEnd = t.About().isVisible(); };
    QTimer closeAbout; // once the conversion has ended, or after a minute at most
    QDeadlineTimer limit(60000);
    QObject::connect(&closeAbout, &QTimer::timeout, [&] {
        if ((!t.Main().Converting() || limit.hasExpired()) && t.About().isVisible())
            t.About().done(QDialog::Accepted);
    });
    closeAbout.start(5);
    t.dialogs.Calls.clear();
    ui().bottonKonvertovat->click();
    ui().bottonInformace->click(); // modal: returns when closed
    closeAbout.stop();
    ASSERT_TRUE(t.WaitForConversion());
    EXPECT_TRUE(aboutOpenAtTheEnd);
    EXPECT_EQ(t.dialogs.Messages(), QStringList{Count(3)});
    EXPECT_TRUE(fs::exists(Src("b.html")));
}

// A file's error box is shown by the window while the worker waits: the next job begins only once
// it is answered, and the dialog still shows the job that failed.
TEST_F(Conversion, TheNextJobWaitsForTheErrorBox) {
    t.folder.Write("src/b.pas", "begin end.\r\n");
    t.folder.Write("src/c.pas", "begin end.\r\n");
    fs::create_directory(Src("a.html")); // a.pas cannot be written
    Batch({"a.pas", "b.pas", "c.pas"});
    bool checked = false;
    t.dialogs.OnCall = [&](const DialogCall& call) {
        if (!call.Text.endsWith(" (a.pas)")) return;
        checked = true;
        EXPECT_EQ(t.Prubeh().Form().labelZdrojN->text(), "a.pas");
        EXPECT_EQ(t.Prubeh().Form().progressPrubeh->value(), 0);
        // Some time for a worker that would not wait to begin the next page.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        EXPECT_FALSE(fs::exists(Src("b.html")));
    };
    Convert();
    EXPECT_TRUE(checked);
    const QStringList messages = t.dialogs.Messages();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[0].startsWith("Unable to create a.html")) << messages[0].toStdString();
    EXPECT_EQ(messages[1], Errors);
    EXPECT_TRUE(fs::exists(Src("b.html")));
    EXPECT_TRUE(fs::exists(Src("c.html")));
}

// Windows that go while the worker waits for its error box to be shown (the program's end) cancel
// the conversion and let the worker go, the box unshown: nothing hangs.
TEST_F(Conversion, WindowsThatGoDuringAConversionLetTheWorkerGo) {
    t.folder.Write("src/b.pas", "begin end.\r\n");
    fs::create_directory(Src("a.html")); // a.pas cannot be written
    Batch({"a.pas", "b.pas"});
    t.dialogs.Calls.clear();
    ui().bottonKonvertovat->click();
    std::this_thread::sleep_for(std::chrono::milliseconds(200)); // the worker waits for the box
    t.windows.reset();
    EXPECT_TRUE(t.dialogs.Calls.empty());
    EXPECT_FALSE(fs::exists(Src("b.html")));
}

TEST_F(Conversion, TheFinalMessagesFollowTheInterfaceLanguage) {
    t.program.Translator()->SetLanguageFile(t.Dir() + "jazyky/english.lng");
    t.program.Translate();
    ui().editPASsoubor->setText("a.pas");
    Convert();
    EXPECT_EQ(t.dialogs.Messages(), QStringList{"The file was converted successfully."});
    EXPECT_EQ(t.dialogs.Calls.back().Title, "Kavro");
    Batch({"a.pas"});
    Convert();
    EXPECT_EQ(t.dialogs.Messages(), QStringList{"1 file converted."});
}

TEST_F(Conversion, EnterPressesConvertExceptInTheBatchList) {
    ui().editPASsoubor->setText("a.pas");
    t.dialogs.Calls.clear();
    QKeyEvent enterInField(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(ui().editHTMLsoubor, &enterInField);
    ASSERT_TRUE(t.WaitForConversion());
    EXPECT_EQ(t.dialogs.Messages(), QStringList{Converted});
    ui().PageControl->setCurrentWidget(ui().tabHromadna);
    ui().memoSoubory->setPlainText("a.pas");
    t.dialogs.Calls.clear();
    QKeyEvent enterInList(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(ui().memoSoubory, &enterInList);
    EXPECT_TRUE(t.dialogs.Calls.empty());
    EXPECT_EQ(ui().memoSoubory->toPlainText(), "\na.pas"); // a new line where the cursor was
}

// ---- File dialogs
// ---------------------------------------------------------------------------------

TEST_F(Conversion, OpenDialogForOneSourceFillsBothFields) {
    t.dialogs.AnswerFiles({"/data/unit1.pas"});
    ui().buttonDialogOtevrit->click();
    const auto calls = t.dialogs.CallsOf(DialogCall::OpenFiles);
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].Title, U("Vyberte soubor, který chcete zkonvertovat"));
    EXPECT_FALSE(calls[0].Options.MultipleFiles);
    EXPECT_EQ(calls[0].Options.SelectedFilter, 10 + OtherLanguagesEntries()); // all known files
    EXPECT_EQ(calls[0].Options.DefaultSuffix, "pas");
    EXPECT_EQ(ui().editPASsoubor->text(), "/data/unit1.pas");
    EXPECT_EQ(ui().editHTMLsoubor->text(), "/data/unit1.html");
    // A target already there stays; a cancelled dialog changes nothing.
    t.dialogs.AnswerFiles({"/data/unit2.pas"});
    ui().buttonDialogOtevrit->click();
    EXPECT_EQ(ui().editHTMLsoubor->text(), "/data/unit1.html");
    ui().buttonDialogOtevrit->click();
    EXPECT_EQ(ui().editPASsoubor->text(), "/data/unit2.pas");
}

TEST_F(Conversion, OpenDialogForTheBatchAddsLinesAndTheFolder) {
    ui().memoSoubory->setPlainText("first.pas");
    // The 3 is the filter entry the user leaves chosen. The same file is given twice on purpose:
    // the list keeps duplicates and adds to the line already there.
    t.dialogs.AnswerFiles({"/data/b/x.js", "/data/b/y.js", "/data/b/x.js"}, 3);
    ui().buttonDialogHOtevrit->click();
    EXPECT_TRUE(t.dialogs.CallsOf(DialogCall::OpenFiles)[0].Options.MultipleFiles);
    EXPECT_EQ(ui().memoSoubory->toPlainText(),
              "first.pas\n/data/b/x.js\n/data/b/y.js\n/data/b/x.js");
    // The empty folder field takes the folder of the chosen files.
    EXPECT_EQ(ui().editDestDir->text(), "/data/b");
    // The filter entry last chosen carries over to the other open button.
    ui().buttonDialogOtevrit->click();
    EXPECT_EQ(t.dialogs.CallsOf(DialogCall::OpenFiles)[1].Options.SelectedFilter, 3);
    EXPECT_FALSE(t.dialogs.CallsOf(DialogCall::OpenFiles)[1].Options.MultipleFiles);
    // A folder already named stays.
    t.dialogs.AnswerFiles({"/other/z.js"});
    ui().buttonDialogHOtevrit->click();
    // The line from /other was added, yet the folder stays as the first choice set it.
    EXPECT_EQ(ui().editDestDir->text(), "/data/b");
}

TEST_F(Conversion, SaveDialogAsksBeforeOverwritingAndSetsTheTarget) {
    t.dialogs.AnswerFiles({"/web/page.html"});
    ui().buttonDialogUlozit->click();
    const auto calls = t.dialogs.CallsOf(DialogCall::SaveFile);
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].Title, U("Napište jméno výsledného HTML souboru"));
    // The question about an existing file belongs to the dialog, so it must be asked for in the
    // options.
    EXPECT_TRUE(calls[0].Options.ConfirmOverwrite);
    EXPECT_EQ(calls[0].Options.DefaultSuffix, "html");
    EXPECT_EQ(calls[0].Options.NameFilters,
              (QStringList{"HTML soubory (*.html *.htm)", U("Všechny soubory (*.*)")}));
    EXPECT_EQ(ui().editHTMLsoubor->text(), "/web/page.html");
    // Without a prepared answer the dialog is cancelled, and the field keeps the name chosen
    // before.
    ui().buttonDialogUlozit->click(); // cancelled
    EXPECT_EQ(ui().editHTMLsoubor->text(), "/web/page.html");
}

// ---- Dropped files
// ---------------------------------------------------------------------------------

TEST_F(Conversion, TwoDroppedFilesLeaveTheSecondInTheSourceField) {
    // The batch tab is in front, to show that a drop goes to the source field of the other tab and
    // does not switch to it.
    ui().PageControl->setCurrentWidget(ui().tabHromadna);
    ui().editHTMLsoubor->setText("kept.html");
    // More than 300 characters with Czech letters and a space, so a length limit or a wrong
    // decoding of the address would show.
    const QString longName = "/data/" + QString(300, u'n') + U("/žluťoučký kůň.pas");
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile("/data/first.pas"), QUrl::fromLocalFile(longName)});
    // Dropped onto a control of the window, as a real drop lands.
    QWidget* target = ui().memoSoubory->viewport();
    const QPointF where(5, 5);
    // Qt delivers a drop only where the enter event was accepted, so both are sent in that order
    // and both checked.
    QDragEnterEvent enter(where.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(where, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(ui().editPASsoubor->text(), longName); // never cut short
    // A target already named is kept here too, just as with the open dialog.
    EXPECT_EQ(ui().editHTMLsoubor->text(), "kept.html");
    EXPECT_EQ(ui().PageControl->currentWidget(), ui().tabHromadna);
    // The list is a text field and could take the dropped addresses as text; it must stay empty.
    EXPECT_EQ(ui().memoSoubory->toPlainText(), "");
}

// Only the main window's own controls take drops: the dialogs it owns keep theirs to themselves.
TEST_F(Conversion, TheDialogsControlsTakeNoDrops) {
    EXPECT_TRUE(ui().bottonKonec->acceptDrops());
    const std::initializer_list<QWidget*> dialogs{&t.About(), &t.Nastaveni(), &t.Prubeh()};
    for (QWidget* dialog : dialogs) {
        EXPECT_EQ(dialog->parentWidget(), &t.Main());
        // A button takes no drops of its own accord.
        for (const QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
            EXPECT_FALSE(button->acceptDrops())
                << dialog->objectName().toStdString() << "." << button->objectName().toStdString();
    }
}

// ---- The same page as kavro-cli -----------------------------------------------------------------

TEST_F(Conversion, PagesEqualKavroCliPagesForTheSameSettings) {
    // One short program with a comment, keywords, a string, numbers and an asm part, so that the
    // two pages are compared over several kinds of highlighting.
    const std::string source =
        "program P; { comment }\r\nbegin writeln('text', 42); asm mov ax, 1 end; end.\r\n";
    t.folder.Write("src/p.pas", source);
    const struct {
        const char* ini;
        const char* language;
    } cases[] = {
        {"[Konverze]\r\nMetoda zvyrazneni=2\r\n", "english.lng"},
        {"[Konverze]\r\nMetoda zvyrazneni=2\r\nXHTML=Ano\r\n", "czech.lng"},
        {"[Konverze]\r\nMetoda zvyrazneni=0\r\n[Obecne]\r\nStyl zvyrazneni=Dark\r\n",
         "english.lng"},
    };
    for (const auto& c : cases) {
        // The settings go into the folder of `t`, which serves the command line as its program
        // folder. The copy below gives the desktop program the same file, so both work from
        // identical settings.
        kavro::testing::WriteFile(t.Dir() + "kavro.ini",
                                  std::string(c.ini) + "[Obecne]\r\nJazyk=" + c.language + "\r\n");
        // A second program, given its source and target as arguments, which it converts as it
        // starts. The names are relative and resolve in src/, still the current folder.
        TestWindows desktop({"p.pas", "desktop.html"});
        fs::copy(t.folder / "kavro.ini", desktop.folder / "kavro.ini");
        desktop.Start();
        // The single closing message shows that the conversion at start-up took place, before its
        // page is compared.
        ASSERT_EQ(desktop.dialogs.Messages().size(), 1) << c.ini;

        cli::Environment env;
        env.ProgramDir = t.Dir();
        // The locale is fixed here and not taken from the machine on which the test runs.
        env.LcAll = "C";
        std::ostringstream out, err;
        ASSERT_EQ(cli::run({"p.pas", "cli.html"}, out, err, env), 0) << err.str();
        // Whole files are compared, so a difference of a single byte, a line end included, fails.
        EXPECT_EQ(ReadFile(Src("desktop.html")), ReadFile(Src("cli.html"))) << c.ini;
    }
}

TEST(Progress, ALongFileNameIsShortenedAndKeepsTheDialogsSize) {
    TestWindows t;
    t.Start();
    TFormPrubeh& prubeh = t.Prubeh();
    prubeh.show();
    // Lets the layout settle first, so that the width measured is the one the dialog really has on
    // screen.
    QCoreApplication::processEvents();
    const int width = prubeh.width();
    const QString name = QString(200, u'x') + ".pas";
    // Two names of 200 letters, far wider than the dialog. Without shortening, the labels would
    // force it to grow.
    prubeh.ShowJob("/src/" + name, "/out/" + QString(200, u'x') + ".html");
    QCoreApplication::processEvents();
    EXPECT_EQ(prubeh.width(), width);
    // text() still gives the full name, without the folder, so the shortening affects only what is
    // drawn.
    EXPECT_EQ(prubeh.Form().labelZdrojN->text(), name);
    EXPECT_EQ(prubeh.Form().labelZdrojN->toolTip(), name);
    prubeh.hide();
}

TEST_F(Conversion, PagesEqualKavroCliPagesForEverySourceEncoding) {
    // The same Czech words as below, here in UTF-8 with two bytes for each accented letter and
    // there in Windows-1250 with one: ř is C5 99 here and F8 there.
    const std::string utf8 =
        "{ P\xC5\x99\xC3\xADli\xC5\xA1 \xC5\xBElu\xC5\xA5ou\xC4\x8Dk\xC3\xBD }\r\nbegin end.\r\n";
    const std::string cp1250 = "{ P\xF8\xEDli\x9A \x9Elu\x9Dou\xE8k\xFD }\r\nbegin end.\r\n";
    for (const char* setting : {"Auto", "Windows-1250", "UTF-8"}) {
        // Three settings with two sources make six runs, among them those where the setting
        // contradicts the bytes. There too both programs must write the same page.
        for (const bool isUtf8 : {true, false}) {
            t.folder.Write("src/p.pas", isUtf8 ? utf8 : cp1250);
            const std::string ini = std::string("[Konverze]\r\nKodovani zdroje=") + setting +
                                    "\r\n[Obecne]\r\nJazyk=english.lng\r\n";
            kavro::testing::WriteFile(t.Dir() + "kavro.ini", ini);
            TestWindows desktop({"p.pas", "desktop.html"});
            fs::copy(t.folder / "kavro.ini", desktop.folder / "kavro.ini");
            desktop.Start();
            ASSERT_EQ(desktop.dialogs.Messages().size(), 1) << setting;

            cli::Environment env;
            env.ProgramDir = t.Dir();
            env.LcAll = "C";
            std::ostringstream out, err;
            ASSERT_EQ(cli::run({"p.pas", "cli.html"}, out, err, env), 0) << err.str();
            const std::string page = ReadFile(Src("desktop.html"));
            EXPECT_EQ(page, ReadFile(Src("cli.html"))) << setting;
            const bool declaresUtf8 = page.find("charset=UTF-8") != std::string::npos;
            // The page declares UTF-8 in three of the six runs: twice when the setting demands it,
            // whatever the source, and once when Auto meets the UTF-8 source. Auto with the
            // Windows-1250 source must not declare it.
            EXPECT_EQ(declaresUtf8,
                      std::string(setting) == "UTF-8" || (std::string(setting) == "Auto" && isUtf8))
                << setting;
        }
    }
}

// A dark partner the pages go without is said once a command, and every page is written.
TEST_F(Conversion, AMissingDarkPartnerIsSaidOnceAndThePagesAreWritten) {
    t.folder.Write("src/b.pas", "begin end.\r\n");
    t.folder.Write("styles/Normal.ini", "[Styl]\r\nDark.Partner=Gone\r\n[Klicove slovo]\r\n"
                                        "Font.Style.B=Ano\r\n");
    Batch({"a.pas", "b.pas"});
    Convert();
    EXPECT_EQ(t.dialogs.Messages(),
              (QStringList{U("Tmavý partner Gone mezi styly není, stránky jsou bez tmavých "
                             "pravidel."),
                           U("Zkonvertovány 2 soubory.")}));
    for (const char* page : {"a.html", "b.html"}) {
        const std::string text = ReadFile(Src(page));
        EXPECT_NE(text.find("font-weight : bold;"), std::string::npos) << page;
        EXPECT_EQ(text.find("@media"), std::string::npos) << page;
    }
    // With the partner there, its rules are in the pages and nothing is said.
    t.folder.Write("styles/Gone.ini", "[Klicove slovo]\r\nFont.Color=clYellow\r\n");
    Convert();
    EXPECT_EQ(t.dialogs.Messages(), QStringList{U("Zkonvertovány 2 soubory.")});
    EXPECT_NE(ReadFile(Src("a.html")).find("@media (prefers-color-scheme: dark) {"),
              std::string::npos);
}
