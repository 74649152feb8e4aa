// The refresh after every translation run: the texts the main window composes itself.
#include "TestWindows.h"
#include "app/RefreshTexts.h"
#include "gui/FileDialogSetup.h"
#include "i18n/ListMessage.h"
#include "i18n/Messages.h"
#include "ui_MainForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <gtest/gtest.h>

using namespace kavro;
using namespace kavro::gui;
using namespace kavro::gui::testing;

namespace {

// Reads the entries by index, so comparing the result with a list checks the number and the order
// of the entries as well as their texts.
QStringList Items(QComboBox* combo) {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items.append(combo->itemText(i));
    return items;
}

// A language file for the shipped template: the given numbered lines, Windows-1250.
std::string Language(std::string lines) {
    // Puts the header line in front, so callers pass only numbered lines, each ending in its own
    // CR LF.
    return "LANGUAGE=Test\r\n" + lines;
}

} // namespace

// The descriptions are passed in as plain text, so this checks how the filter is composed without
// any translation run. The filter alternates a display text and its patterns, parted by bars, and
// every display text repeats its patterns in brackets.
TEST(OpenDialogFilter, TheLanguageItemsTheOtherLanguagesAndAllKnownFiles) {
    const std::vector<std::string> czech = SplitListMessage(MessageText(Msg::SourceLanguageList));
    const FilterDescriptions descriptions{"Dalsi", "Include soubory", "Zalozni", "Vsechny zname",
                                          "Vsechny"};
    // Despite the name this holds eight entries: the first item of the Czech list, autodetection,
    // has no files of its own and gets none. The closing bar lets the next entry be appended
    // directly. The byte \xe9 is é in Windows-1250.
    const std::string nine =
        "Assembler (*.asm)|*.asm|C++ (*.c;*.cpp;*.h;*.hpp)|*.c;*.cpp;*.h;*.hpp|"
        "Java (*.java)|*.java|JavaScript (*.js)|*.js|"
        "Pascal a Delphi (*.pas;*.dpr;*.dpk)|*.pas;*.dpr;*.dpk|"
        "VBScript (*.vbs)|*.vbs|Visual Basic (*.bas)|*.bas|"
        "Textov\xe9 soubory (*.txt)|*.txt|";
    // The patterns of those eight entries in the same order, thirteen in all, ending in a
    // semicolon so that more can follow.
    const std::string known = "*.asm;*.c;*.cpp;*.h;*.hpp;*.java;*.js;*.pas;*.dpr;*.dpk;*.vbs;*.bas;"
                              "*.txt;";
    struct Case {
        std::string other;
        std::string filter;
        // Counted from one: eight languages, include files 9, backups 10, so all known files is
        // 11. An entry for other languages moves it to 12.
        int allKnown;
    };
    std::vector<Case> cases = {
        // Without grammar languages: twelve entries, as ever.
        {"",
         nine + "Include soubory (*.inc)|*.inc|Zalozni (*.bak)|*.bak|Vsechny zname (" + known +
             "*.inc;*.bak)|" + known + "*.inc;*.bak|Vsechny (*.*)|*.*",
         11},
        // Their entry follows the eight languages, and all known files take their patterns.
        {"*.py;*.rs",
         nine + "Dalsi (*.py;*.rs)|*.py;*.rs|Include soubory (*.inc)|*.inc|Zalozni (*.bak)|*.bak|" +
             "Vsechny zname (" + known + "*.py;*.rs;*.inc;*.bak)|" + known +
             "*.py;*.rs;*.inc;*.bak|Vsechny (*.*)|*.*",
         12},
    };
    // A long list of patterns filters by all of them but lists only the first ones.
    std::string many;
    // Gives "*.x0;*.x1;...;*.x29", with no semicolon at either end.
    for (int i = 0; i < 30; ++i)
        many += (i == 0 ? "*.x" : ";*.x") + std::to_string(i);
    // Eighteen whole patterns, x0 to x17, and then \x85, the ellipsis in Windows-1250. The cut
    // falls between patterns, never inside one.
    const std::string shown = "*.x0;*.x1;*.x2;*.x3;*.x4;*.x5;*.x6;*.x7;*.x8;*.x9;*.x10;*.x11;*.x12;"
                              "*.x13;*.x14;*.x15;*.x16;*.x17;\x85";
    // The thirteen known patterns and x0 to x4 make eighteen again, so *.inc and *.bak drop out of
    // the display. The case above with seventeen patterns is still listed in full.
    const std::string knownShown = "*.asm;*.c;*.cpp;*.h;*.hpp;*.java;*.js;*.pas;*.dpr;*.dpk;*.vbs;"
                                   "*.bas;*.txt;*.x0;*.x1;*.x2;*.x3;*.x4;\x85";
    // Only the bracketed display texts are shortened. The parts behind the bars must keep all
    // thirty patterns, or files ending in .x18 and later would be filtered out.
    cases.push_back({many,
                     nine + "Dalsi (" + shown + ")|" + many +
                         "|Include soubory (*.inc)|*.inc|Zalozni (*.bak)|*.bak|Vsechny zname (" +
                         knownShown + ")|" + known + many + ";*.inc;*.bak|Vsechny (*.*)|*.*",
                     12});
    for (const auto& c : cases) {
        const OpenDialogFilterText text = OpenDialogFilter(czech, descriptions, c.other);
        EXPECT_EQ(text.Filter, c.filter) << c.other;
        EXPECT_EQ(text.AllKnownFilesIndex, c.allKnown) << c.other;
    }
}

// The two lists are merged by position: a translated part wins where there is one, the Czech text
// fills the places after the last part, and parts beyond the ninth are dropped. An empty part
// counts as present and stays empty. The fixed length matters because the position in the chooser
// is the language number that the settings store.
TEST(SourceLanguageItems, NineItemsWhateverTheTranslationHolds) {
    const std::vector<std::string> czech = SplitListMessage(MessageText(Msg::SourceLanguageList));
    const struct {
        std::vector<std::string> translated;
        std::vector<std::string> expected;
    } cases[] = {
        {czech, czech},
        // A listed message without a translation line: one empty part.
        {{""},
         {"", "Assembler", "C++", "Java", "JavaScript", "Pascal a Delphi", "VBScript",
          "Visual Basic", "Textov\xe9 soubory"}},
        {{"Auto", "Asm", "C"},
         {"Auto", "Asm", "C", "Java", "JavaScript", "Pascal a Delphi", "VBScript", "Visual Basic",
          "Textov\xe9 soubory"}},
        {{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"},
         {"0", "1", "2", "3", "4", "5", "6", "7", "8"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SourceLanguageItems(c.translated, czech), c.expected);
}

TEST(Refresh, CzechRunBuildsTheListsTheFilterAndTheClassNames) {
    TestWindows t;
    t.Start();
    Ui::TMainForm& ui = t.MainUi();
    // The grammar titles come after the nine fixed items, so they do not shift the numbers of the
    // built-in languages.
    EXPECT_EQ(Items(ui.comboProgJazyk),
              (QStringList{"Autodetekce", "Assembler", "C++", "Java", "JavaScript",
                           "Pascal a Delphi", "VBScript", "Visual Basic", U("Textové soubory")} +
               GrammarTitles()));
    // The entry for other languages sits behind the eight language entries, so every later index
    // needs this offset. Counted from zero, include files are at 8, backups at 9, all known files
    // at 10 and all files at 11, each plus the offset.
    const int other = OtherLanguagesEntries();
    const FileDialogOptions open = t.Main().OpenDialog().Options();
    ASSERT_EQ(open.NameFilters.size(), 12 + other);
    // The brackets appear twice because the display text already carries its patterns and the name
    // filter adds them once more. The entry checked further down has the display text alone.
    EXPECT_EQ(open.NameFilters[0], "Assembler (*.asm) (*.asm)");
    // Only the 22 characters of the description are compared, as the patterns behind it depend on
    // the grammars.
    EXPECT_EQ(open.NameFilters[10 + other].left(22), U("Všechny známé soubory "));
    // Name filters part their patterns with blanks where the composed filter has semicolons.
    EXPECT_TRUE(open.NameFilters[10 + other].contains("*.txt *."));
    EXPECT_TRUE(open.NameFilters[10 + other].endsWith(" *.inc *.bak)"));
    EXPECT_EQ(open.NameFilters[11 + other], U("Všechny soubory (*.*) (*.*)"));
    EXPECT_EQ(open.SelectedFilter, 10 + other);
    EXPECT_TRUE(open.HideFilterDetails);
    const auto entries = t.Main().OpenDialog().Entries();
    EXPECT_EQ(entries[0], (TFileDialog::Entry{"Assembler (*.asm)", "*.asm"}));
    // The class names are plain identifiers without accents. The style list in the settings shows
    // different texts for the same classes, such as "Klíčové slovo" for KlicoveSlovo.
    EXPECT_EQ(t.program.Session().Texts().ClassNames,
              (std::array<std::string, 6>{"NormalniText", "KlicoveSlovo", "Komentar", "Retezec",
                                          "Cislice", "Assembler"}));
    auto* list = t.Nastaveni().findChild<QListWidget*>("listStyles");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 6);
    EXPECT_EQ(list->item(1)->text(), U("Klíčové slovo"));
    EXPECT_EQ(t.program.ApplicationTitle(), "Kavro");
}

TEST(Refresh, TranslatedListsSplitAtSemicolonsAndKeepTrailingBlanks) {
    TestWindows t;
    t.folder.Write("jazyky/test.lng", Language("1=Kavro Test\r\n"
                                               "131=Use it.\r\n"
                                               "341=Auto; Asm;C++ ;Java;JS;Pascal;VBS;VB;Text\r\n"
                                               "343=One;Two;Three;Four;Five;Six;Seven;Eight\r\n"
                                               "353=Known\r\n"));
    t.folder.Write("kavro.ini", "[Obecne]\r\nJazyk=test.lng\r\n");
    t.Start();
    Ui::TMainForm& ui = t.MainUi();
    EXPECT_EQ(Items(ui.comboProgJazyk),
              (QStringList{"Auto", "Asm", "C++ ", "Java", "JS", "Pascal", "VBS", "VB", "Text"} +
               GrammarTitles()));
    const int other = OtherLanguagesEntries();
    const auto entries = t.Main().OpenDialog().Entries();
    // One blank is the kept end of "C++ ", the other stands before every bracket.
    EXPECT_EQ(entries[1].Display, "C++  (*.c;*.cpp;*.h;*.hpp)"); // two blanks
    EXPECT_EQ(entries[10 + other].Display.left(7), "Known (");
    // Messages the language file does not translate keep their Czech texts.
    EXPECT_EQ(entries[8 + other].Display, U("Include soubory (*.inc)"));
    // Eight class names: the first six are used.
    EXPECT_EQ(t.program.Session().Texts().ClassNames,
              (std::array<std::string, 6>{"One", "Two", "Three", "Four", "Five", "Six"}));
    EXPECT_EQ(t.program.ApplicationTitle(), "Kavro Test");
    auto* back = t.Nastaveni().findChild<QCheckBox*>("checkBackColor");
    auto* border = t.Nastaveni().findChild<QCheckBox*>("checkBorderColor");
    // Both boxes take their hint from the same message, 131, so one translated line has to reach
    // both.
    ASSERT_TRUE(back && border);
    EXPECT_EQ(back->toolTip(), "Use it.");
    EXPECT_EQ(border->toolTip(), "Use it.");
}

// The start fills all six names in Czech, then a second run brings only four. The first four are
// replaced, and the fifth and sixth still hold what the Czech run left there.
TEST(Refresh, FewerClassNamesKeepTheEarlierOnes) {
    TestWindows t;
    t.Start();
    t.folder.Write("jazyky/four.lng", Language("343=A;B;C;D\r\n"));
    // Choosing the file comes first, as the run that follows reads its texts from the file set
    // here.
    t.program.Translator()->SetLanguageFile(t.Dir() + "jazyky/four.lng");
    t.program.Translate();
    EXPECT_EQ(t.program.Session().Texts().ClassNames,
              (std::array<std::string, 6>{"A", "B", "C", "D", "Cislice", "Assembler"}));
}

TEST(Refresh, TheLanguageChoiceReturnsToItsStartUpValue) {
    TestWindows t;
    t.folder.Write("kavro.ini", "[Obecne]\r\nProgramovaci jazyk=5\r\n");
    t.Start();
    Ui::TMainForm& ui = t.MainUi();
    // Changes only the chooser, from 5 (Pascal) to 3 (Java). The stored setting stays at 5, and
    // the refresh selects by that after refilling the list.
    ui.comboProgJazyk->setCurrentIndex(slJava);
    // The settings dialog closing with a language selected runs another translation.
    t.program.Translator()->SetLanguageFile(t.Dir() + "jazyky/english.lng");
    t.program.Translate();
    EXPECT_EQ(ui.comboProgJazyk->currentIndex(), slPascal);
    EXPECT_EQ(ui.comboProgJazyk->currentText(), "Pascal and Delphi");
    const int other = OtherLanguagesEntries();
    EXPECT_EQ(t.Main().OpenDialog().Entries()[10 + other].Display.left(16), "All known files ");
    // FilterIndex counts from one, so it is one more than the position of the same entry in
    // Entries().
    EXPECT_EQ(t.Main().OpenDialog().FilterIndex, 11 + other);
    EXPECT_EQ(t.program.Session().Texts().ClassNames[hiNormalText], "NormalText");
}
