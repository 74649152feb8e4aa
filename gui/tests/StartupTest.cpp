// Start-up, the command line and closing of the desktop program.
#include "TestWindows.h"
#include "base/IniFile.h"
#include "ui_MainForm.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolButton>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace kavro;
using namespace kavro::gui;
using namespace kavro::gui::testing;
using kavro::testing::CurrentDir;
using kavro::testing::ReadFile;

namespace {

const QString Converted = QString::fromUtf8("Soubor byl úspěšně zkonvertován.");

std::string Setting(const std::string& dir, const char* section, const char* key) {
    return TIniFile(dir + "kavro.ini").ReadString(section, key, "<none>");
}

// A program folder with a few sources beside it, started with `arguments` from that folder.
struct Started {
    // The order matters: settings and sources are written and the working folder is set before
    // Start, because the start itself reads the settings and runs any conversion the arguments ask
    // for. When the constructor returns, the program may already have closed.
    explicit Started(std::vector<std::string> arguments, const std::string& ini = {})
        : t(std::move(arguments)) {
        // With an empty text no settings file is written, and the program starts on its defaults.
        if (!ini.empty()) t.folder.Write("kavro.ini", ini);
        for (const char* name : {"a.pas", "b.pas", "c.js", "x.pas", "y.pas"})
            t.folder.Write(std::string("src/") + name, "begin end.\r\n");
        here = std::make_unique<CurrentDir>(t.folder / "src");
        t.Start();
    }
    Ui::TMainForm& ui() { return t.MainUi(); }
    bool Exists(const std::string& name) { return std::filesystem::exists(t.folder / name); }

    TestWindows t;
    // Declared after t and therefore destroyed before it, while the folder it refers to still
    // exists.
    std::unique_ptr<CurrentDir> here;
};

} // namespace

// Language 3 is Java, counted from autodetection as 0. The empty call list shows that a plain
// start asks and reports nothing.
TEST(Startup, NoArgumentsOpensOnTheSingleTabWithTheSavedChoices) {
    Started s({}, "[Obecne]\r\nProgramovaci jazyk=3\r\nStyl zvyrazneni=Dark\r\n");
    EXPECT_TRUE(s.t.Main().isVisible());
    EXPECT_EQ(s.ui().PageControl->currentWidget(), s.ui().tabJednoducha);
    EXPECT_EQ(s.ui().comboProgJazyk->currentText(), "Java");
    EXPECT_EQ(s.ui().comboStyl->currentText(), "Dark");
    EXPECT_TRUE(s.t.dialogs.Calls.empty());
    EXPECT_EQ(s.t.program.ApplicationTitle(), "Kavro");
    EXPECT_EQ(s.t.program.Translator()->LanguageFile(), s.t.Dir() + "jazyky/czech.lng");
}

TEST(Startup, FileArgumentsAreConvertedAndTheProgramEnds) {
    // With one argument the target name is derived from the source, a.pas giving a.html. With
    // more, the last one is the target, so b.htm is passed over for c.htm.
    const struct {
        std::vector<std::string> arguments;
        const char* source;  // in the source field
        const char* target;  // in the target field after the conversion
        const char* written; // the page that exists afterwards
    } cases[] = {
        {{"a.pas"}, "a.pas", "a.html", "src/a.html"},
        {{"a.pas", "b.htm", "c.htm"}, "a.pas", "c.htm", "src/c.htm"},
    };
    for (const auto& c : cases) {
        Started s(c.arguments);
        EXPECT_EQ(s.ui().editPASsoubor->text(), c.source);
        EXPECT_EQ(s.ui().editHTMLsoubor->text(), c.target);
        EXPECT_TRUE(s.Exists(c.written)) << c.written;
        EXPECT_EQ(s.t.dialogs.Messages(), QStringList{Converted});
        EXPECT_EQ(s.t.dialogs.Calls.back().Title, "Kavro");
        EXPECT_FALSE(s.t.Main().isVisible());
        EXPECT_EQ(s.t.program.Translator(), nullptr); // closing has run
        // The folder had no settings file before, so finding the name here shows that the run
        // saved on its way out.
        EXPECT_EQ(Setting(s.t.Dir(), "Obecne", "Jazyk"), "czech.lng");
    }
}

TEST(Startup, MoreFilesPutsPatternsIntoTheBatchAndConvertsThem) {
    // The option is accepted in any letter case and with a dash or a slash.
    for (const char* option : {"-MOREFILES", "-morefiles", "/MoreFiles"}) {
        Started s({option, "*.pas", "*.js"});
        EXPECT_EQ(s.ui().memoSoubory->toPlainText(), "*.pas\n*.js");
        EXPECT_EQ(s.ui().PageControl->currentWidget(), s.ui().tabHromadna);
        // Four .pas files (a, b, x, y) and c.js make the five.
        EXPECT_EQ(s.t.dialogs.Messages(), QStringList{U("Zkonvertováno 5 souborů.")}) << option;
        for (const char* page : {"src/a.html", "src/b.html", "src/c.html", "src/y.html"})
            EXPECT_TRUE(s.Exists(page)) << page;
        EXPECT_FALSE(s.t.Main().isVisible());
    }
}

TEST(Startup, ASingleFileBeforeMoreFilesStaysButOnlyTheBatchRuns) {
    // What stands before the option goes to the single source field, what follows it to the batch.
    // One converted file then gives the singular form of the message.
    Started s({"x.pas", "-MOREFILES", "y.pas"});
    EXPECT_EQ(s.ui().editPASsoubor->text(), "x.pas");
    EXPECT_EQ(s.ui().memoSoubory->toPlainText(), "y.pas");
    EXPECT_EQ(s.t.dialogs.Messages(), QStringList{U("Zkonvertován 1 soubor.")});
    EXPECT_TRUE(s.Exists("src/y.html"));
    EXPECT_FALSE(s.Exists("src/x.html"));
}

TEST(Startup, LanguageOptionTranslatesAndIsSavedUnlessReadOnly) {
    {
        // The option names the language without its extension; the setting is saved with it, as
        // english.lng. Each block ends the life of one program and its working folder before the
        // next begins.
        Started s({"-LANGUAGE:english"});
        EXPECT_EQ(s.ui().bottonKonvertovat->text(), "Convert");
        EXPECT_EQ(s.ui().comboProgJazyk->itemText(0), "Autodetect");
        s.t.Close();
        EXPECT_EQ(Setting(s.t.Dir(), "Obecne", "Jazyk"), "english.lng");
    }
    {
        Started s({"-LANGUAGE:english", "-READONLY"});
        EXPECT_EQ(s.ui().bottonKonvertovat->text(), "Convert");
        s.t.Close();
        // Started wrote no settings file here, so the check proves that closing did not create
        // one.
        EXPECT_FALSE(s.Exists("kavro.ini"));
    }
    {
        // An option naming a language that does not exist leaves the stored one in force, both on
        // screen and in the file.
        Started s({"-LANGUAGE:nonexistent"}, "[Obecne]\r\nJazyk=english.lng\r\n");
        EXPECT_EQ(s.ui().bottonKonvertovat->text(), "Convert");
        s.t.Close();
        EXPECT_EQ(Setting(s.t.Dir(), "Obecne", "Jazyk"), "english.lng");
    }
}

TEST(Startup, AMissingLanguageFileFallsBackToCzechAndKeepsItsName) {
    Started s({}, "[Obecne]\r\nJazyk=klingon.lng\r\n");
    EXPECT_EQ(s.ui().bottonKonvertovat->text(), "Konvertovat");
    // The translator reports the file really in use, while the setting keeps the name that was
    // asked for. Saving the former would lose the user's choice whenever a language file is
    // missing for one run.
    EXPECT_EQ(s.t.program.Translator()->LanguageFile(), s.t.Dir() + "jazyky/czech.lng");
    s.t.Close();
    EXPECT_EQ(Setting(s.t.Dir(), "Obecne", "Jazyk"), "klingon.lng");
}

TEST(Startup, StyleOptionSelectsTheStyleAndIsSaved) {
    // Uses TestWindows directly, because the style files must be written before the start and
    // Started starts in its constructor.
    TestWindows t({"-STYLE:blue"});
    t.folder.Write("styles/Blue.ini", "[NormalniText]\r\n");
    // The file test takes the name as typed; the combo lookup ignores letter case.
    std::filesystem::copy(t.folder / "styles/Blue.ini", t.folder / "styles/blue.ini");
    t.Start();
    // The folder may hold both Blue and blue, and the lookup may stop at either, so the text is
    // compared in lower case. The setting keeps the name as typed.
    EXPECT_EQ(t.MainUi().comboStyl->currentText().toLower(), "blue");
    EXPECT_EQ(t.program.Settings().StyleName, "blue");
    t.Close();
    EXPECT_EQ(Setting(t.Dir(), "Obecne", "Styl zvyrazneni"), "blue");
}

TEST(Startup, DirOptionFillsTheFolderFieldOnlyForAFolderThatExists) {
    kavro::testing::TempDir out;
    {
        Started s({"-DIR:" + out.Path()});
        EXPECT_EQ(s.ui().editDestDir->text(), QString::fromStdString(out.Path()));
    }
    {
        // A folder that does not exist is not put into the field, which stays empty.
        Started s({"-DIR:" + out.Path() + "/missing"});
        EXPECT_EQ(s.ui().editDestDir->text(), "");
    }
}

TEST(Startup, ReadOnlyDisablesTheStyleButtonsAndWritesNothing) {
    // Compared byte for byte at the end, so even a rewrite with equal values but another layout
    // would be noticed.
    const std::string ini = "[Obecne]\r\nProgramovaci jazyk=2\r\n";
    Started s({"-READONLY"}, ini);
    for (const char* name : {"buttonNovyStyl", "buttonPrejmenovatStyl", "buttonSmazatStyl"}) {
        auto* button = s.t.Nastaveni().findChild<QWidget*>(name);
        ASSERT_NE(button, nullptr) << name;
        EXPECT_FALSE(button->isEnabled()) << name;
    }
    // Two changes, one in the chooser and one in the model, give closing something to save;
    // without them an unchanged file would prove little.
    s.ui().comboProgJazyk->setCurrentIndex(5);
    s.t.program.Model().SetHtmlExtension("htm");
    s.t.Close();
    EXPECT_EQ(ReadFile(s.t.Dir() + "kavro.ini"), ini);
}

TEST(Startup, AnUnknownOptionDoesNothing) {
    Started s({"-XYZ"});
    EXPECT_TRUE(s.t.Main().isVisible());
    EXPECT_TRUE(s.t.dialogs.Calls.empty());
    // The option is not taken for a file name either: the source field stays empty and nothing is
    // converted.
    EXPECT_EQ(s.ui().editPASsoubor->text(), "");
}

TEST(Startup, AStoredLanguageIndexOutOfRangeBecomesAutodetection) {
    // Valid numbers run from 0 to 8. The 9 is the first one past the end, and it must not select
    // the grammar title that may stand at that place in the chooser.
    for (const char* index : {"12", "-3", "9"}) {
        Started s({}, std::string("[Obecne]\r\nProgramovaci jazyk=") + index + "\r\n");
        EXPECT_EQ(s.ui().comboProgJazyk->currentIndex(), 0) << index;
        EXPECT_EQ(s.ui().comboProgJazyk->currentText(), "Autodetekce");
        s.t.Close();
        // The corrected number is what gets saved, so the bad one does not survive the run.
        EXPECT_EQ(Setting(s.t.Dir(), "Obecne", "Programovaci jazyk"), "0");
    }
}

TEST(Closing, TakesTheLanguageChoiceBackAndSavesOnce) {
    Started s({});
    // Sets the chooser only; the settings take the value over during closing.
    s.ui().comboProgJazyk->setCurrentIndex(4);
    s.ui().bottonKonec->click();
    // Lets events posted by the click be handled before the results are checked.
    QCoreApplication::processEvents();
    EXPECT_FALSE(s.t.Main().isVisible());
    EXPECT_EQ(Setting(s.t.Dir(), "Obecne", "Programovaci jazyk"), "4");
    EXPECT_EQ(s.t.program.Translator(), nullptr);
    // Nothing else is kept between runs.
    EXPECT_EQ(Setting(s.t.Dir(), "Obecne", "Styl zvyrazneni"), "Normal");
}

// The folder is created after the start, so reading the settings succeeds and only the save fails.
// Closing must still run to its end, which the missing translator shows.
TEST(Closing, AFailureToSaveIsShownBeforeTheProgramEnds) {
    Started s({});
    // A folder where the settings file should be: it cannot be replaced.
    std::filesystem::create_directory(s.t.folder / "kavro.ini");
    s.t.Close();
    ASSERT_EQ(s.t.dialogs.Messages().size(), 1);
    EXPECT_TRUE(s.t.dialogs.Messages()[0].startsWith("Unable to write to"))
        << s.t.dialogs.Messages()[0].toStdString();
    EXPECT_EQ(s.t.program.Translator(), nullptr);
}

// A settings file that is there but cannot be read (over the size limit, or a folder) is a warning
// naming it once the interface speaks its language; the defaults apply, and the file is kept.
TEST(Startup, AnUnreadableSettingsFileIsAWarningAndKept) {
    // The header lines come on top of IniMaxFileSize blanks, so the file is over the limit by
    // their length. It names the style Dark, so the Normal expected below shows that nothing was
    // taken from it.
    const std::string big =
        "[Obecne]\r\nStyl zvyrazneni=Dark\r\n" + std::string(IniMaxFileSize, ' ');
    for (const bool folder : {false, true}) {
        TestWindows t;
        const std::string path = t.Dir() + "kavro.ini";
        if (folder)
            std::filesystem::create_directories(path);
        else
            t.folder.Write("kavro.ini", big);
        t.Start();
        // For a folder the reason is the system's own error text, for the big file the program's
        // constant.
        const QString reason = folder ? QStringLiteral("Is a directory") : IniTooLargeReason;
        const QStringList messages = t.dialogs.Messages();
        ASSERT_FALSE(messages.empty()) << folder;
        EXPECT_EQ(messages[0],
                  QString::fromUtf8("Nastavení nebylo načteno, platí výchozí hodnoty: ") +
                      QString::fromStdString("Unable to read " + path + ": ") + reason)
            << folder;
        EXPECT_EQ(t.MainUi().comboStyl->currentText(), "Normal") << folder;
        t.Close(); // the save that follows is refused and said
        // The first message is the warning from the start, the second the refused save.
        EXPECT_EQ(t.dialogs.Messages().size(), 2) << folder;
        if (!folder) {
            EXPECT_EQ(ReadFile(path), big);
        }
    }
}

TEST(Closing, AReadOnlySettingsFileIsKeptAndTheMessageSaysWhy) {
    const std::string ini = "[Obecne]\r\nProgramovaci jazyk=3\r\n";
    Started s({}, ini);
    const std::string path = s.t.Dir() + "kavro.ini";
    // Set after the start, with 0444 meaning read-only for owner, group and others. On POSIX
    // systems a file can still be replaced through its folder whatever its own mode, so the
    // refusal has to come from looking at the file.
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    s.ui().comboProgJazyk->setCurrentIndex(4);
    s.t.Close();
    EXPECT_EQ(s.t.dialogs.Messages(),
              QStringList{QString::fromStdString("Unable to write to " + path +
                                                 ": the file is read-only")});
    EXPECT_EQ(ReadFile(path), ini);
    // A replaced file would be likely to have another mode, so the unchanged one supports the
    // check of the contents.
    EXPECT_EQ(std::filesystem::status(path).permissions(), std::filesystem::perms::owner_read |
                                                               std::filesystem::perms::group_read |
                                                               std::filesystem::perms::others_read);
}

TEST(Handlers, SettingsOpenOnTheirTabAndTheStyleListIsReadAgain) {
    Started s({});
    auto* pages = s.t.Nastaveni().findChild<QTabWidget*>("PageControl");
    ASSERT_NE(pages, nullptr);
    // Both buttons open the same dialog and differ only in the page it shows.
    const struct {
        QAbstractButton* button;
        const char* tab;
    } cases[] = {{s.ui().buttonUpravStyl, "tabStyl"}, {s.ui().bottonNastaveni, "tabObecne"}};
    for (const auto& c : cases) {
        QString shownTab;
        // Must be set up before the click, which does not return until the modal dialog has
        // closed. The page is noted inside the callback, while the dialog is still open.
        CloseNextModal([&](QDialog& dialog) {
            EXPECT_EQ(&dialog, &s.t.Nastaveni());
            shownTab = pages->currentWidget()->objectName();
            // A style made while the dialog is open.
            s.t.folder.Write("styles/Zzz.ini", "");
        });
        c.button->click();
        EXPECT_EQ(shownTab, c.tab);
        // Zzz is expected last in the list, after the shipped styles. Finding it there after the
        // dialog closed shows that the folder was read again.
        EXPECT_EQ(s.ui().comboStyl->itemText(s.ui().comboStyl->count() - 1), "Zzz");
    }
}

TEST(Handlers, AboutIsShownModallyAndTheStyleComboSetsTheStyleName) {
    Started s({});
    bool shown = false;
    // Compares addresses, so the dialog must be the program's own About window and not just one of
    // the same type.
    CloseNextModal([&](QDialog& dialog) { shown = &dialog == &s.t.About(); });
    s.ui().bottonInformace->click();
    EXPECT_TRUE(shown);
    const int dark = s.ui().comboStyl->findText("Dark");
    s.ui().comboStyl->setCurrentIndex(dark);
    // Qt emits activated only when a user picks an entry, not for setCurrentIndex, so the test has
    // to emit it for the handler to run.
    emit s.ui().comboStyl->activated(dark);
    EXPECT_EQ(s.t.program.Settings().StyleName, "Dark");
    EXPECT_FALSE(std::filesystem::exists(s.t.folder / "kavro.ini")); // nothing saved until exit
}

// A template with a bad line ends start-up with its message; the settings were read all the same,
// so closing writes them back as they were rather than the defaults over them.
TEST(Startup, ABrokenTemplateEndsStartUpAndKeepsTheSettings) {
    TestWindows t;
    std::string lnd = ReadFile(t.Dir() + "jazyky/kavro25.lnd");
    // Finds the first line that begins with 1. Inserting one character further on, just behind the
    // line break, adds a whole line and leaves the following one intact.
    const auto item = lnd.find("\n1");
    ASSERT_NE(item, std::string::npos);
    // "7x" stands where an item number belongs and cannot be read as one, which causes the integer
    // message expected below.
    lnd.insert(item + 1, "7x: MESSAGE \"bad\"\r\n");
    t.folder.Write("jazyky/kavro25.lnd", lnd);
    // Three values that differ from what a start without settings would use, so writing the
    // defaults over them would show in the checks at the end.
    t.folder.Write("kavro.ini", "[Obecne]\r\nStyl zvyrazneni=Dark\r\nHTML koncovka=htm\r\n"
                                "[Konverze]\r\nXHTML=Ano\r\n");
    t.Start();
    ASSERT_EQ(t.dialogs.Messages().size(), 1);
    EXPECT_TRUE(t.dialogs.Messages()[0].contains("is not a valid integer value"))
        << t.dialogs.Messages()[0].toStdString();
    t.Close();
    EXPECT_EQ(Setting(t.Dir(), "Obecne", "Styl zvyrazneni"), "Dark");
    EXPECT_EQ(Setting(t.Dir(), "Obecne", "HTML koncovka"), "htm");
    EXPECT_EQ(Setting(t.Dir(), "Konverze", "XHTML"), "Ano");
}
