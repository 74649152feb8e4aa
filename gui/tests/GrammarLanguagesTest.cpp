// The grammar languages in the desktop program: the language chooser lists them after the nine
// languages, a choice of one converts with it and is kept in kavro.ini, and the open dialog
// offers their patterns. The checks hold for any list of grammars, an empty one too.
#include "TestWindows.h"
#include "base/IniFile.h"
#include "cli/KavroCli.h"
#include "gui/FileDialogSetup.h"
#include "ui_MainForm.h"

#include <QComboBox>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QToolButton>
#include <gtest/gtest.h>
#include <sstream>

using namespace kavro;
using namespace kavro::gui;
using namespace kavro::gui::testing;
using kavro::testing::CurrentDir;
using kavro::testing::ReadFile;

namespace {

constexpr int Nine = slText + 1;

QStringList Items(const QComboBox* combo) {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items.append(combo->itemText(i));
    return items;
}

std::string Setting(const std::string& dir, const char* key) {
    return TIniFile(dir + "kavro.ini").ReadString("Obecne", key, "<none>");
}

// A source whose name no language claims, so that only the chooser decides its language: a few
// lines that most languages take for code, a comment or a string.
const std::string Source = "# note\r\n"
                           "x = \"text\" + 42 // more\r\n"
                           "if (x) { return 1; } -- end\r\n"
                           "/* a comment\r\n"
                           "   over two lines */\r\n";

} // namespace

TEST(GrammarLanguages, TheNineComeFirstInTheirPlacesThenTheGrammarsByTheirOwnNames) {
    const struct {
        const char* language;
        QStringList nine;
    } cases[] = {
        {"czech.lng",
         {"Autodetekce", "Assembler", "C++", "Java", "JavaScript", "Pascal a Delphi", "VBScript",
          "Visual Basic", U("Textové soubory")}},
        {"english.lng",
         {"Autodetect", "Assembler", "C++", "Java", "JavaScript", "Pascal and Delphi", "VBScript",
          "Visual Basic", "Text files"}},
    };
    for (const auto& c : cases) {
        TestWindows t;
        t.folder.Write("kavro.ini", std::string("[Obecne]\r\nJazyk=") + c.language + "\r\n");
        t.Start();
        // The titles are the languages' own names: the same in every interface language.
        EXPECT_EQ(Items(t.MainUi().comboProgJazyk), c.nine + GrammarTitles()) << c.language;
        EXPECT_EQ(t.MainUi().comboProgJazyk->currentIndex(), slAutodetect) << c.language;
    }
}

// The page of a grammar chosen in the window is kavro-cli's page of -SYNTAX: with its name, in
// either shell for a file whose name says nothing; the choice is kept at the end, and the
// window starts on it again.
TEST(GrammarLanguages, AChosenGrammarConvertsAsKavroCliWithItsNameAndIsKept) {
    TestWindows t;
    // Both shells read the interface language from kavro.ini: the same class names.
    t.folder.Write("kavro.ini", "[Obecne]\r\nJazyk=czech.lng\r\nProgramovaci jazyk=5\r\n");
    t.folder.Write("src/sample.unknown", Source);
    const CurrentDir here(t.folder / "src");
    t.Start();
    Ui::TMainForm& ui = t.MainUi();
    ui.editPASsoubor->setText("sample.unknown");
    ui.editHTMLsoubor->setText("desktop.html");
    const auto grammars = GrammarLanguages();
    for (std::size_t i = 0; i < grammars.size(); ++i) {
        const std::string name(grammars[i].Name);
        ui.comboProgJazyk->setCurrentIndex(Nine + static_cast<int>(i));
        t.dialogs.Calls.clear();
        ui.bottonKonvertovat->click();
        ASSERT_TRUE(t.WaitForConversion()) << name;
        EXPECT_EQ(t.dialogs.Messages(), QStringList{U("Soubor byl úspěšně zkonvertován.")}) << name;

        cli::Environment env;
        env.ProgramDir = t.Dir();
        env.LcAll = "C";
        std::ostringstream out, err;
        // In the window's interface language, whose class names the page uses.
        ASSERT_EQ(cli::run({"-SYNTAX:" + name, "-LANGUAGE:czech.lng", "sample.unknown", "cli.html"},
                           out, err, env),
                  0)
            << name << ": " << err.str();
        const std::string page = ReadFile(t.folder / "src/desktop.html");
        EXPECT_EQ(page, ReadFile(t.folder / "src/cli.html")) << name;
        EXPECT_NE(page.find("<pre"), std::string::npos) << name;
    }
    // The same file with automatic detection is not recognised: the grammar made the page.
    ui.comboProgJazyk->setCurrentIndex(slAutodetect);
    t.dialogs.Calls.clear();
    ui.bottonKonvertovat->click();
    ASSERT_TRUE(t.WaitForConversion());
    EXPECT_EQ(t.dialogs.Messages(),
              QStringList{
                  U("Nepovedlo se automaticky rozpoznat programovací jazyk. Nastavte ho ručně.")});

    if (grammars.empty()) return;
    const int last = Nine + static_cast<int>(grammars.size()) - 1;
    ui.comboProgJazyk->setCurrentIndex(last);
    t.Close();
    EXPECT_EQ(Setting(t.Dir(), "Gramatika"), std::string(grammars.back().Name));
    EXPECT_EQ(Setting(t.Dir(), "Programovaci jazyk"), "0");

    TestWindows again;
    std::filesystem::copy(t.folder / "kavro.ini", again.folder / "kavro.ini");
    again.Start();
    EXPECT_EQ(again.MainUi().comboProgJazyk->currentIndex(), last);
    // A translation run returns the chooser to the grammar it started on.
    again.MainUi().comboProgJazyk->setCurrentIndex(slJava);
    again.program.Translator()->SetLanguageFile(again.Dir() + "jazyky/english.lng");
    again.program.Translate();
    EXPECT_EQ(again.MainUi().comboProgJazyk->currentIndex(), last);
}

// kavro.ini files from before the grammars keep their meaning, and a grammar this program does
// not have leaves the stored index in force; what is saved is what the chooser showed.
TEST(GrammarLanguages, StoredChoicesStartTheChooserAndAreSavedAsShown) {
    const std::string first =
        GrammarLanguages().empty() ? "" : std::string(GrammarLanguages()[0].Name);
    const struct {
        std::string ini;
        int item;
        std::string savedIndex, savedGrammar;
    } cases[] = {
        {"Programovaci jazyk=5\r\n", slPascal, "5", ""},
        {"Programovaci jazyk=8\r\nGramatika=\r\n", slText, "8", ""},
        {"Programovaci jazyk=12\r\n", slAutodetect, "0", ""},
        {"Programovaci jazyk=3\r\nGramatika=no-such-grammar\r\n", slJava, "3", ""},
        {"Programovaci jazyk=2\r\nGramatika=" + first + "\r\n", first.empty() ? slCpp : Nine,
         first.empty() ? "2" : "0", first},
    };
    for (const auto& c : cases) {
        TestWindows t;
        t.folder.Write("kavro.ini", "[Obecne]\r\n" + c.ini);
        t.Start();
        EXPECT_EQ(t.MainUi().comboProgJazyk->currentIndex(), c.item) << c.ini;
        t.Close();
        EXPECT_EQ(Setting(t.Dir(), "Programovaci jazyk"), c.savedIndex) << c.ini;
        EXPECT_EQ(Setting(t.Dir(), "Gramatika"), c.savedGrammar) << c.ini;
    }
}

// The open dialog offers the grammars' patterns in an entry of their own after the eight
// languages, and its entry of all known files, chosen at the start, takes them too.
TEST(GrammarLanguages, TheOpenDialogOffersTheOtherLanguages) {
    const std::string patterns = GrammarPatterns();
    for (const auto& [language, other] : {std::pair{"czech.lng", U("Další jazyky")},
                                          std::pair{"english.lng", U("Other languages")}}) {
        TestWindows t;
        t.folder.Write("kavro.ini", std::string("[Obecne]\r\nJazyk=") + language + "\r\n");
        t.Start();
        const TFileDialog& open = t.Main().OpenDialog();
        const auto entries = open.Entries();
        const int allKnown = 10 + OtherLanguagesEntries();
        ASSERT_EQ(entries.size(), allKnown + 2) << language;
        EXPECT_EQ(open.FilterIndex, allKnown + 1) << language;
        const QString known = entries[allKnown].Patterns;
        if (patterns.empty()) {
            EXPECT_EQ(entries[8].Patterns, "*.inc") << language;
            for (const TFileDialog::Entry& entry : entries)
                EXPECT_FALSE(entry.Display.startsWith(other)) << language;
            continue;
        }
        const QString grammarPatterns = QString::fromStdString(patterns);
        // Its display text lists the first patterns (a long list ends in "…").
        EXPECT_EQ(entries[8].Patterns, grammarPatterns) << language;
        const QString shown = entries[8].Display.mid(other.size() + 2).chopped(1);
        EXPECT_EQ(entries[8].Display, other + " (" + shown + ")") << language;
        EXPECT_TRUE(grammarPatterns.startsWith(shown.endsWith(u'…') ? shown.chopped(1) : shown))
            << language;
        EXPECT_EQ(known, "*.asm;*.c;*.cpp;*.h;*.hpp;*.java;*.js;*.pas;*.dpr;*.dpk;*.vbs;*.bas;"
                         "*.txt;" +
                             grammarPatterns + ";*.inc;*.bak")
            << language;
        // Every grammar's patterns are among them.
        for (const GrammarLanguage& grammar : GrammarLanguages())
            for (const QString& pattern :
                 QString::fromUtf8(grammar.Patterns.data(),
                                   static_cast<qsizetype>(grammar.Patterns.size()))
                     .split(u';'))
                EXPECT_TRUE(known.split(u';').contains(pattern)) << pattern.toStdString();
    }
}
