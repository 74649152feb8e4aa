// The interface's texts with broken language files and with counts: every text that a file
// lacks or cannot give keeps its Czech text from the template.
#include "TestWindows.h"
#include "base/IniFile.h"
#include "gui/Cp1250.h"
#include "gui/FileDialogSetup.h"
#include "ui_MainForm.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

using namespace kavro;
using namespace kavro::gui;
using namespace kavro::gui::testing;
using kavro::testing::CurrentDir;
using kavro::testing::ReadFile;

namespace {

// Runs the event loop until `done` holds, for at most ten seconds.
template <typename Done>
bool WaitFor(Done done) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

// Bytes that look like nothing: no "=" or ":", so no line of them is a translation or a header,
// with high bytes, NULs and lone CRs among them; and lines whose numbers do not convert.
std::string Garbage() {
    std::string bytes;
    std::uint32_t state = 12345;
    for (int i = 0; i < 4096; ++i) {
        state = state * 1103515245u + 12345u;
        char c = static_cast<char>(state >> 16);
        if (c == '=' || c == ':') c = '\n';
        bytes += c;
    }
    return "12a=x\r\n" + bytes + "\r\n\xFF\xFE=?\r\n3 4=y\r\n";
}

// The texts of the windows' captions, labels, buttons, group boxes and tabs.
QStringList ShownTexts(QWidget* form) {
    QStringList texts;
    for (QLabel* label : form->findChildren<QLabel*>())
        texts.append(label->text());
    for (QAbstractButton* button : form->findChildren<QAbstractButton*>())
        if (!button->objectName().isEmpty()) texts.append(button->text() + button->toolTip());
    for (QGroupBox* group : form->findChildren<QGroupBox*>())
        texts.append(group->title());
    for (QTabWidget* tabs : form->findChildren<QTabWidget*>())
        for (int i = 0; i < tabs->count(); ++i)
            texts.append(tabs->tabText(i));
    texts.append(form->windowTitle());
    return texts;
}

QStringList AllShownTexts(TestWindows& t) {
    QStringList texts;
    for (QWidget* form :
         {static_cast<QWidget*>(&t.Main()), static_cast<QWidget*>(&t.About()),
          static_cast<QWidget*>(&t.Nastaveni()), static_cast<QWidget*>(&t.Prubeh())})
        texts += ShownTexts(form);
    return texts;
}

} // namespace

// A language file cut in the middle of a line, one of garbage and an empty one: the language
// chooser, the open dialog's filter, the category list, every message and every window keep the
// Czech texts where the file gives none; the garbage file's first bad line is shown once.
TEST(LanguageFiles, BrokenFilesFallBackToTheCzechTexts) {
    QStringList czechTexts;
    {
        TestWindows czech;
        czech.Start();
        czechTexts = AllShownTexts(czech);
    }
    const std::string english = ReadFile(KAVRO_BINARY_DIR "/jazyky/english.lng");
    const std::size_t cut = english.find("\n13=") + 6; // inside the line of item 13
    const struct {
        const char* name;
        std::string content;
        QStringList startMessages;
    } cases[] = {
        {"truncated", english.substr(0, cut), {}},
        {"garbage", Garbage(), {U("'12A' is not a valid integer value (%1, line 1)")}},
        {"empty", "", {}},
    };
    for (const auto& c : cases) {
        TestWindows t;
        const std::string file =
            t.folder.Write(std::string("jazyky/") + c.name + ".lng", c.content);
        t.folder.Write("kavro.ini", std::string("[Obecne]\r\nJazyk=") + c.name + ".lng\r\n");
        t.folder.Write("src/a.pas", "begin end.\r\n");
        const CurrentDir here(t.folder / "src");
        t.Start();
        ASSERT_EQ(t.program.Translator()->LanguageFile(), file) << c.name;
        QStringList expected;
        for (const QString& message : c.startMessages)
            expected.append(message.arg(QString::fromStdString(file)));
        EXPECT_EQ(t.dialogs.Messages(), expected) << c.name;

        Ui::TMainForm& ui = t.MainUi();
        ASSERT_EQ(ui.comboProgJazyk->count(), 9 + GrammarTitles().size()) << c.name;
        EXPECT_EQ(ui.comboProgJazyk->itemText(0), "Autodetekce") << c.name;
        EXPECT_EQ(ui.comboProgJazyk->itemText(8), U("Textové soubory")) << c.name;
        const int other = OtherLanguagesEntries();
        const auto entries = t.Main().OpenDialog().Entries();
        ASSERT_EQ(entries.size(), 12 + other) << c.name;
        EXPECT_EQ(entries[8 + other].Display, U("Include soubory (*.inc)")) << c.name;
        EXPECT_EQ(entries[11 + other].Display, U("Všechny soubory (*.*)")) << c.name;
        const auto* categories = t.Nastaveni().findChild<QListWidget*>("listStyles");
        ASSERT_EQ(categories->count(), 6) << c.name;
        EXPECT_EQ(categories->item(2)->text(), U("Komentář")) << c.name;
        for (int id = 0; id < static_cast<int>(Msg::Count); ++id)
            EXPECT_EQ(t.program.Tr(static_cast<Msg>(id)), FromCp1250(MessageText(Msg(id))))
                << c.name << " message " << id;
        const QStringList shown = AllShownTexts(t);
        ASSERT_EQ(shown.size(), czechTexts.size()) << c.name;
        for (qsizetype i = 0; i < shown.size(); ++i) {
            if (!czechTexts[i].isEmpty()) {
                EXPECT_FALSE(shown[i].isEmpty()) << c.name << ": " << czechTexts[i].toStdString();
            }
        }
        EXPECT_EQ(ui.bottonKonvertovat->text(),
                  c.content.empty() || std::string_view(c.name) == "garbage" ? "Konvertovat"
                                                                             : "Convert")
            << c.name;

        // The final message of a conversion, and no error of the language file again.
        t.dialogs.Calls.clear();
        ui.editPASsoubor->setText("a.pas");
        ui.bottonKonvertovat->click();
        ASSERT_TRUE(WaitFor([&] { return !t.dialogs.Messages().isEmpty(); })) << c.name;
        EXPECT_EQ(t.dialogs.Messages(), QStringList{U("Soubor byl úspěšně zkonvertován.")})
            << c.name;
    }
}

// Lists that a language file gives too few parts keep the Czech parts for the rest: the language
// chooser has its nine languages and the category list its six categories; parts beyond them
// are not offered.
TEST(LanguageFiles, ShortListsAreCompletedFromTheCzechOnes) {
    TestWindows t;
    t.folder.Write("jazyky/short.lng", "341=Auto;Asm\r\n342=Plain;Key;A;B;C;D;E;F\r\n");
    t.folder.Write("kavro.ini", "[Obecne]\r\nJazyk=short.lng\r\n");
    t.Start();
    QStringList languages;
    for (int i = 0; i < t.MainUi().comboProgJazyk->count(); ++i)
        languages.append(t.MainUi().comboProgJazyk->itemText(i));
    EXPECT_EQ(languages, (QStringList{"Auto", "Asm", "C++", "Java", "JavaScript", "Pascal a Delphi",
                                      "VBScript", "Visual Basic", U("Textové soubory")} +
                          GrammarTitles()));
    const auto* categories = t.Nastaveni().findChild<QListWidget*>("listStyles");
    QStringList names;
    for (int i = 0; i < categories->count(); ++i)
        names.append(categories->item(i)->text());
    EXPECT_EQ(names, (QStringList{"Plain", "Key", "A", "B", "C", "D"}));
    t.folder.Write("jazyky/short.lng", "342=Plain;Key\r\n");
    t.program.Translator()->SetLanguageFile(t.Dir() + "jazyky/short.lng");
    t.program.Translate();
    names.clear();
    for (int i = 0; i < categories->count(); ++i)
        names.append(categories->item(i)->text());
    EXPECT_EQ(names, (QStringList{"Plain", "Key", U("Komentář"), U("Řetězec"), U("Číslice"),
                                  "Assembler"}));
}

// Jazyk= names a file inside jazyky/ only: a path that leads out of it is refused and the
// language follows the locale, as without a setting; the refused value is not kept.
TEST(LanguageFiles, TheSettingNamesAFileInsideTheLanguageFolderOnly) {
    for (const bool czechLocale : {true, false}) {
        for (const char* value : {"../../etc/passwd", "/etc/passwd", "..", "../jazyky/czech.lng"}) {
            TestWindows t({}, czechLocale);
            t.folder.Write("kavro.ini", std::string("[Obecne]\r\nJazyk=") + value + "\r\n");
            t.Start();
            const std::string expected = czechLocale ? "czech.lng" : "english.lng";
            EXPECT_EQ(t.program.Translator()->LanguageFile(), t.Dir() + "jazyky/" + expected)
                << value;
            EXPECT_TRUE(t.dialogs.Messages().isEmpty()) << value;
            EXPECT_EQ(t.MainUi().bottonKonvertovat->text(), czechLocale ? "Konvertovat" : "Convert")
                << value;
            t.Close();
            EXPECT_EQ(TIniFile(t.Dir() + "kavro.ini").ReadString("Obecne", "Jazyk", ""), expected)
                << value;
        }
    }
}

// The count that ends a batch in the grammar of the interface language.
TEST(LanguageFiles, TheCountOfABatchTakesTheFormOfItsNumber) {
    const struct {
        const char* language;
        int files;
        QString message;
    } cases[] = {
        {"czech.lng", 1, U("Zkonvertován 1 soubor.")},
        {"czech.lng", 3, U("Zkonvertovány 3 soubory.")},
        {"czech.lng", 5, U("Zkonvertováno 5 souborů.")},
        {"english.lng", 1, U("1 file converted.")},
        {"english.lng", 3, U("3 files converted.")},
    };
    for (const auto& c : cases) {
        TestWindows t;
        t.folder.Write("kavro.ini", std::string("[Obecne]\r\nJazyk=") + c.language + "\r\n");
        for (int i = 0; i < c.files; ++i)
            t.folder.Write("src/f" + std::to_string(i) + ".pas", "begin end.\r\n");
        const CurrentDir here(t.folder / "src");
        t.Start();
        Ui::TMainForm& ui = t.MainUi();
        ui.PageControl->setCurrentWidget(ui.tabHromadna);
        ui.memoSoubory->setPlainText("*.pas");
        ui.bottonKonvertovat->click();
        ASSERT_TRUE(WaitFor([&] { return !t.dialogs.Messages().isEmpty(); })) << c.files;
        EXPECT_EQ(t.dialogs.Messages(), QStringList{c.message}) << c.language << " " << c.files;
    }
}
