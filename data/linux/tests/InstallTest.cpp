// The installed program: `cmake --install` into a temporary DESTDIR, then the installed kavro-cli
// run by a user whose home is a temporary folder, with the program folder read-only.
#include "app/ProgramFiles.h"
#include "base/IniFile.h"
#include "gui/HelpSystem.h"
#include "gui/tests/TestWindows.h"
#include "markup/HtmlStyle.h"
#include "settings/Settings.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TestFiles.h"
#include "ui_MainForm.h"

#include <QComboBox>
#include <QKeyEvent>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>

using namespace kavro;
using kavro::testing::ChildProcess;
using kavro::testing::ChildResult;
using kavro::testing::ListFolder;
using kavro::testing::ReadFile;
using kavro::testing::TempDir;
namespace fs = std::filesystem;

namespace {

// Installs the build once into a temporary root, then tries the installed command-line program,
// the desktop windows in this process and outside checkers on the result. The suite set-up takes
// write permission off the program folder; each test compares a snapshot of that folder from
// before and after, so a lasting change there fails the test that made it. Every test has its own
// home folder, handed to child processes as environment variables and to code in this process as
// UserFolderVariables. Pages are mostly judged against those of another copy of the program, not
// against fixed text.
const std::string BuildDir = KAVRO_BINARY_DIR;
const std::string Pascal = "program P;\r\n{ comment }\r\nbegin\r\n  x := 'text' + 42;\r\nend.\r\n";

// Every entry below a folder with its kind, permissions, bytes and modification time.
std::map<std::string, std::string> Snapshot(const std::string& folder) {
    std::map<std::string, std::string> s;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        struct stat st {};
        // lstat describes a link itself, not the file it leads to.
        lstat(entry.path().c_str(), &st);
        std::string& line = s[entry.path().string()];
        // st_mode holds both the kind of the entry and its permissions.
        line = std::to_string(st.st_mode) + " " + std::to_string(st.st_mtim.tv_sec) + "." +
               std::to_string(st.st_mtim.tv_nsec);
        if (S_ISREG(st.st_mode)) line += " " + ReadFile(entry.path().string());
    }
    return s;
}

// Removes every write permission below and of `folder`, or gives the owner theirs back.
void SetWritable(const std::string& folder, bool writable) {
    const auto all = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    const auto set = [&](const fs::path& path) {
        if (writable)
            fs::permissions(path, fs::perms::owner_write, fs::perm_options::add);
        else
            fs::permissions(path, all, fs::perm_options::remove);
    };
    if (writable) set(folder);
    // fs::permissions follows links, so a link is skipped lest the file it leads to be changed,
    // possibly outside the folder.
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (!entry.is_symlink()) set(entry.path());
    if (!writable) set(folder);
}

class InstallTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        root = new TempDir;
        // DESTDIR is put before the prefix, so /usr becomes a folder under the temporary root and
        // the system's own /usr is not touched.
        const ChildResult r =
            ChildProcess(KAVRO_CMAKE_COMMAND, {"--install", BuildDir, "--prefix", "/usr"}, BuildDir,
                         {"DESTDIR=" + root->Path(), "PATH=/usr/bin:/bin"})
                .Finish();
        ASSERT_EQ(r.Status, 0) << r.Out << r.Err;
        // From here on an ordinary user's attempt to write in the program folder fails, as it
        // would in a real installation.
        SetWritable(root->Path() + "/usr/lib/kavro", false);
    }
    static void TearDownTestSuite() {
        // Files cannot be removed from a folder without write permission, so it has to come back
        // before the root is deleted.
        SetWritable(root->Path() + "/usr/lib/kavro", true);
        delete root;
    }
    void SetUp() override {
        ASSERT_TRUE(root != nullptr);
        fs::create_directories(home.Path() + "/work");
        // Taken after the permissions were changed, so that change does not count as a difference.
        before = Snapshot(Program());
    }
    void TearDown() override {
        // The maps hold the bytes of whole programs; comparing them inside EXPECT_TRUE keeps them
        // out of the failure message.
        EXPECT_TRUE(Snapshot(Program()) == before) << "the program folder changed";
    }

    static std::string Usr() { return root->Path() + "/usr/"; }
    static std::string Program() { return Usr() + "lib/kavro/"; }
    // Must name the same folders as Environment() below: this one serves code run in this process,
    // the other serves child processes, and tests use both on the same files.
    UserFolderVariables Variables() const { return {home.Path(), home / "config", home / "data"}; }
    std::vector<std::string> Environment() const {
        return {"HOME=" + home.Path(), "XDG_CONFIG_HOME=" + home / "config",
                "XDG_DATA_HOME=" + home / "data", "LC_ALL=C.UTF-8", "PATH=/usr/bin:/bin"};
    }
    // Every child starts in the home's work folder, so a plain name such as p.pas means the file
    // there.
    ChildResult Run(const std::string& exe, const std::vector<std::string>& args,
                    std::vector<std::string> env) {
        return ChildProcess(exe, args, home / "work", env).Finish();
    }
    // Starts the program through the link in usr/bin, so it has to find its styles and languages
    // from there.
    ChildResult RunInstalled(const std::vector<std::string>& args) {
        return Run(Usr() + "bin/kavro-cli", args, Environment());
    }

    static TempDir* root;
    // googletest makes a new fixture object for each test, so no test sees another's settings or
    // styles.
    TempDir home;
    std::map<std::string, std::string> before;
};
TempDir* InstallTest::root = nullptr;

TEST_F(InstallTest, TheProgramFolderHoldsTheProgramAndItsFiles) {
    // The whole listing is compared, so a stray file fails the test as surely as a missing one.
    EXPECT_EQ(ListFolder(Program()),
              "jazyky\nkavro\nkavro-cli\nkavro.chm\nkavro.installed\nstyles\n");
    EXPECT_EQ(ReadFile(Program() + "kavro.chm"), ReadFile(BuildDir + "/kavro.chm"));
    EXPECT_TRUE(fs::is_regular_file(Program() + "kavro-cli"));
    EXPECT_EQ(ListFolder(Program() + "styles"), ListFolder(BuildDir + "/styles"));
    EXPECT_EQ(ListFolder(Program() + "jazyky"), ListFolder(BuildDir + "/jazyky"));
    EXPECT_EQ(ReadFile(Program() + "styles/Normal.ini"), ReadFile(BuildDir + "/styles/Normal.ini"));
    // The command is a relative link, so the program folder is the real executable's.
    EXPECT_EQ(fs::read_symlink(Usr() + "bin/kavro-cli"), "../lib/kavro/kavro-cli");
    for (const char* file :
         {"share/applications/kavro.desktop", "share/metainfo/cz.dovrane.kavro.metainfo.xml",
          "share/man/man1/kavro.1", "share/man/man1/kavro-cli.1",
          "share/bash-completion/completions/kavro-cli",
          "share/icons/hicolor/scalable/apps/kavro.svg", "share/icons/hicolor/16x16/apps/kavro.png",
          "share/icons/hicolor/256x256/apps/kavro.png"})
        EXPECT_TRUE(fs::is_regular_file(Usr() + file)) << file;
}

TEST_F(InstallTest, TheInstalledCliConvertsAndWritesNothing) {
    home.Write("work/p.pas", Pascal);
    const ChildResult r = RunInstalled({"p.pas"});
    ASSERT_EQ(r.Status, 0) << r.Err;
    // The same page as the build tree's program writes.
    home.Write("portable/p.pas", Pascal);
    // The full path puts the page beside its source in the portable folder, though the process
    // runs in work.
    ASSERT_EQ(Run(BuildDir + "/kavro-cli", {home / "portable/p.pas"}, Environment()).Status, 0);
    EXPECT_EQ(ReadFile(home / "work/p.html"), ReadFile(home / "portable/p.html"));
    // Nothing was written for the user either: kavro-cli reads the shipped styles until the
    // desktop program has made the user's own.
    EXPECT_EQ(ListFolder(home.Path()), "portable\nwork\n");
}

TEST_F(InstallTest, TheUsersStylesAndSettingsAreTheOnesInForce) {
    // What the desktop program does at start-up and closing, through the core's functions.
    ProgramFiles files = FindProgramFiles(Program(), Variables());
    // Gives the user the shipped styles, so the listing below shows those six and Mine.
    PrepareUserFiles(files);
    THTMLStyles mine{};
    // Underlined keywords leave a mark in the page that the last check on p.htm can look for.
    mine[hiKeyword].FontStyleU = true;
    mine[hiComment].FontName = "Mono";
    SaveStyle(files.DataDir, "Mine", mine, false);
    TSettings settings;
    settings.StyleName = "Mine";
    // The extension is a second sign that the settings are read: the page has to be called p.htm,
    // not p.html.
    settings.HtmlExtension = "htm";
    settings.HighlightMethod = 0;
    SaveSettings(files.SettingsDir, settings, false);
    EXPECT_TRUE(fs::is_regular_file(home / "data/kavro/styles/Mine.ini"));
    EXPECT_EQ(
        ListFolder(home / "data/kavro/styles"),
        "ClassicBlue.ini\nDark.ini\nDaylight.ini\nMidnight.ini\nMine.ini\nNormal.ini\nPrint.ini\n");
    EXPECT_EQ(ListFolder(home / "config/kavro"), "kavro.ini\n");

    // The installed kavro-cli follows them, and agrees with a program folder holding the same.
    home.Write("work/p.pas", Pascal);
    const ChildResult r = RunInstalled({"p.pas"});
    ASSERT_EQ(r.Status, 0) << r.Err;
    const TempDir portable;
    fs::copy_file(BuildDir + "/kavro-cli", portable / "kavro-cli");
    fs::copy(BuildDir + "/jazyky", portable / "jazyky", fs::copy_options::recursive);
    fs::copy(home / "data/kavro/styles", portable / "styles", fs::copy_options::recursive);
    fs::copy_file(home / "config/kavro/kavro.ini", portable / "kavro.ini");
    portable.Write("p.pas", Pascal);
    ASSERT_EQ(Run(portable / "kavro-cli", {portable / "p.pas"}, Environment()).Status, 0);
    EXPECT_EQ(ReadFile(home / "work/p.htm"), ReadFile(portable / "p.htm"));
    // Equal pages alone would also come from two programs that both ignored the style; the
    // underline shows that Mine was used.
    EXPECT_NE(ReadFile(portable / "p.htm").find("<u>"), std::string::npos);

    // -STYLE finds the user's style; READONLY writes nothing anywhere.
    const auto configBefore = Snapshot(home / "config"), dataBefore = Snapshot(home / "data");
    const ChildResult styled = RunInstalled({"-READONLY", "-STYLE:mine", "p.pas", "q.html"});
    ASSERT_EQ(styled.Status, 0) << styled.Err;
    // Mine is already the style in the settings, so naming it as "mine" must give the same page
    // again, this time under the name given for the target.
    EXPECT_EQ(ReadFile(home / "work/q.html"), ReadFile(home / "work/p.htm"));
    EXPECT_TRUE(Snapshot(home / "config") == configBefore);
    EXPECT_TRUE(Snapshot(home / "data") == dataBefore);
}

// The desktop program started from the installed program folder: it reads and writes the user's
// kavro.ini, lists the user's styles (copied from the shipped ones at the first start), and
// writes nothing in read-only mode.
TEST_F(InstallTest, TheDesktopProgramKeepsTheUsersSettings) {
    const std::string ini = home / "config/kavro/kavro.ini";
    for (const bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly ? "read-only" : "writing");
        // Both passes start from the same state. Styles copied by the writing pass would otherwise
        // still be there when the read-only pass checks that Dark.ini is absent.
        fs::remove_all(home / "config");
        fs::remove_all(home / "data");
        home.Write("config/kavro/kavro.ini", "[Obecne]\r\nProgramovaci jazyk=3\r\n");
        std::vector<std::string> arguments{"-STYLE:Dark"};
        if (readOnly) arguments.push_back("-READONLY");
        gui::testing::TestWindows t(arguments);
        // The folders have to be set before Start(), so that start-up works with the installed
        // files and the test's home.
        t.program.StartUp().ProgramDir = Program();
        t.program.StartUp().UserFolders = Variables();
        t.Start();
        Ui::TMainForm& ui = t.MainUi();
        EXPECT_EQ(ui.comboProgJazyk->currentText(), "Java");
        EXPECT_EQ(ui.comboStyl->currentText(), "Dark");
        // Six are the shipped styles. The count holds in read-only mode too, where they are listed
        // without being copied.
        EXPECT_EQ(ui.comboStyl->count(), 6);
        EXPECT_EQ(fs::exists(home / "data/kavro/styles/Dark.ini"), !readOnly);
        // Moves away from the stored 3, so the file can show whether closing saved the choice.
        ui.comboProgJazyk->setCurrentIndex(5);
        t.Close();
        EXPECT_EQ(t.program.Translator(), nullptr) << "closing has run";
        const TIniFile saved(ini);
        // Writing stores the new language and also the style given on the command line; read-only
        // leaves the 3 and adds no style key.
        EXPECT_EQ(saved.ReadString("Obecne", "Programovaci jazyk", ""), readOnly ? "3" : "5");
        EXPECT_EQ(saved.ReadString("Obecne", "Styl zvyrazneni", ""), readOnly ? "" : "Dark");
        EXPECT_EQ(ListFolder(home / "config/kavro"), "kavro.ini\n");
    }
}

// The installed desktop program, started from any folder, opens the help file of its program
// folder on F1.
TEST_F(InstallTest, TheHelpFileOpensFromTheProgramFolder) {
    gui::testing::TestWindows t;
    t.program.StartUp().ProgramDir = Program();
    t.program.StartUp().UserFolders = Variables();
    // The current folder is not the program folder, so a help file looked up by a relative name
    // would not be found.
    const kavro::testing::CurrentDir here{home.Path() + "/work"};
    t.Start();
    gui::THelpSystem help(t.program);
    // Stops here if the help did not load, before its engine is used below.
    ASSERT_TRUE(help.Loaded());
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    // sendEvent returns only after the key has been handled, so the window can be looked up at
    // once.
    QApplication::sendEvent(&t.Main(), &f1);
    THelpWindow* window = help.Engine()->WindowOf(Program() + "kavro.chm");
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->CurrentTopic(), "cz/hlavniokno.html");
    EXPECT_TRUE(t.dialogs.Messages().isEmpty());
}

// The desktop entry, the metainfo and the manual pages as installed pass their checkers.
TEST_F(InstallTest, TheDesktopFilesPassTheirCheckers) {
    const struct {
        const char* tool;
        std::vector<std::string> args;
    } checks[] = {
        {KAVRO_DESKTOP_FILE_VALIDATE, {Usr() + "share/applications/kavro.desktop"}},
        {KAVRO_APPSTREAMCLI,
         {"validate", "--no-net", "--explain",
          Usr() + "share/metainfo/cz.dovrane.kavro.metainfo.xml"}},
        {KAVRO_APPSTREAMCLI, {"validate-tree", "--no-net", "--explain", root->Path()}},
        {KAVRO_MANDOC,
         {"-T", "lint", "-W", "style", Usr() + "share/man/man1/kavro.1",
          Usr() + "share/man/man1/kavro-cli.1"}},
    };
    // The tool paths come from the build's configuration, where CMake marks a program it did not
    // find with a name ending in -NOTFOUND. That counts as a failure, not a skip, and the
    // remaining checkers still run.
    for (const auto& check : checks) {
        if (std::string(check.tool).empty() || std::string(check.tool).ends_with("-NOTFOUND")) {
            ADD_FAILURE() << "a checker is not installed; the README's test command installs it";
            continue;
        }
        const ChildResult r = Run(check.tool, check.args, Environment());
        EXPECT_EQ(r.Status, 0) << check.tool << " " << check.args[0] << "\n" << r.Out << r.Err;
    }
}

} // namespace
