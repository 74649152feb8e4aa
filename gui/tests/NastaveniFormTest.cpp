// The settings dialog driven as the user would, every dialog answered from a script; each check
// of a style is made on the style file's bytes.
#include "TestWindows.h"
#include "gui/ColorSelector.h"
#include "gui/Cp1250.h"
#include "i18n/Messages.h"
#include "markup/HtmlStyle.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QThread>
#include <QToolButton>
#include <filesystem>

using namespace kavro;
using namespace kavro::gui;
namespace gt = kavro::gui::testing;
using kavro::testing::ListFolder;
using kavro::testing::ReadFile;
using kavro::testing::TempDir;
namespace fs = std::filesystem;

namespace {

// Runs the settings dialog over a temporary program folder and follows each edit from the control
// to the stored settings and style files. A test prepares files or settings, opens the dialog,
// changes controls found by object name, and then closes it or switches style, which are the
// moments at which a style is saved. Expected results come from loading the style, making the same
// edit in memory and saving it to a scratch folder. LanguageButtons extends the fixture with a
// registered fake editor for the buttons that open language files.
class SettingsDialog : public ::testing::Test {
protected:
    /// Leaves only the named style files in the program's styles folder.
    void KeepStyles(std::initializer_list<const char*> names) {
        for (const auto& entry : fs::directory_iterator(w.Dir() + "styles")) {
            const std::string file = entry.path().filename().string();
            if (std::none_of(names.begin(), names.end(),
                             [&](const char* n) { return file == std::string(n) + ".ini"; }))
                fs::remove(entry.path());
        }
    }

    template <typename T>
    T* W(const char* name) {
        T* widget = form().findChild<T*>(QString::fromLatin1(name));
        if (widget == nullptr) ADD_FAILURE() << "no control " << name;
        return widget;
    }
    TNastaveniForm& form() { return w.Nastaveni(); }

    /// Starts the program and shows the dialog, on `style` when one is named.
    void Open(const char* style = nullptr) {
        // The style name is set after the start and before the dialog is shown, because the dialog
        // picks the style to edit from the settings when it appears.
        w.Start();
        if (style != nullptr) w.program.Settings.StyleName = style;
        form().show();
    }
    void Close() { W<QPushButton>("BitBtn1")->click(); }

    std::string StyleFile(const std::string& name) { return w.Dir() + "styles/" + name + ".ini"; }
    /// The bytes the style file of `name` holds once `style` is saved over its current content.
    std::string Expected(const std::string& name, const THTMLStyles& style) {
        // Saves through the same SaveStyle as the program, but in a scratch folder. The current
        // file is copied there first because it is the starting point of the save; where there is
        // none yet, the save begins without a file.
        TempDir scratch;
        fs::create_directory(scratch / "styles");
        if (fs::exists(StyleFile(name)))
            fs::copy_file(StyleFile(name), scratch / ("styles/" + name + ".ini"));
        SaveStyle(scratch.Dir(), name, style, false);
        return ReadFile(scratch / ("styles/" + name + ".ini"));
    }
    THTMLStyles Load(const std::string& name) {
        // A name without a file is allowed here too: LoadStyle then supplies the default style.
        THTMLStyles style{};
        LoadStyle(w.Dir(), name, style);
        return style;
    }
    /// Chooses a style in comboStyl as the user does.
    void ChooseStyle(const char* name) {
        auto* combo = W<QComboBox>("comboStyl");
        const int index = combo->findText(QString::fromLatin1(name));
        // An ASSERT in a helper leaves only the helper, so the test itself goes on with the old
        // style still chosen.
        ASSERT_GE(index, 0) << name;
        combo->setCurrentIndex(index);
        // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the
        // signal has to be sent by hand.
        emit combo->activated(index);
    }
    // The rows follow the order of THighlightItem, which lets callers pass values such as
    // hiComment as the row.
    void ChooseCategory(int row) { W<QListWidget>("listStyles")->setCurrentRow(row); }
    void PressStyleButton(const char* name) { W<QToolButton>(name)->click(); }

    gt::TestWindows w;
};

} // namespace

TEST_F(SettingsDialog, CancelStillSavesTheStyleAndAppliesTheLanguage) {
    Open();
    ASSERT_EQ(w.program.Settings.StyleName, "Normal");
    THTMLStyles expected = Load("Normal");
    W<QLineEdit>("editFontSize")->setText("17");
    expected[hiNormalText].FontSize = "17";
    expected[hiNormalText].BorderStyle = "solid"; // shown, so stored back as the editor has it
    // Taken before the click, so that it is computed from the file as it was before the dialog
    // saved.
    const std::string bytes = Expected("Normal", expected);
    auto* languages = W<QListWidget>("listJazyky");
    const auto english = languages->findItems("english.lng", Qt::MatchExactly);
    ASSERT_EQ(english.size(), 1);
    languages->setCurrentItem(english[0]);

    // The cancel button takes the same way out as the other one: the style is saved, and the
    // language selected in the list is stored and applied at once.
    W<QPushButton>("BitBtn2")->click();
    EXPECT_FALSE(form().isVisible());
    EXPECT_EQ(ReadFile(StyleFile("Normal")), bytes);
    EXPECT_EQ(w.program.Settings.UiLanguageFile, "english.lng");
    EXPECT_EQ(form().windowTitle(), "Settings");
    EXPECT_EQ(W<QPushButton>("BitBtn2")->text(), "Cancel");

    // The language is applied even when it has not changed.
    W<QPushButton>("BitBtn2")->setText("changed");
    form().show();
    form().reject(); // Esc
    EXPECT_EQ(W<QPushButton>("BitBtn2")->text(), "Cancel");
}

TEST_F(SettingsDialog, XhtmlAndTheHtmlTagsMethod) {
    w.Start();
    // XHTML together with HTML tags is a pair the dialog does not let the user choose, so it is
    // put straight into the settings. Showing the dialog keeps it as stored, with the choice
    // checked but disabled.
    w.program.Settings.UseXhtml = true;
    w.program.Settings.HighlightMethod = hmHtmlTags;
    form().show();
    auto* tags = W<QRadioButton>("radioSynHTML");
    auto* style = W<QRadioButton>("radioSynCSS");
    EXPECT_TRUE(W<QRadioButton>("radioXHTML")->isChecked());
    EXPECT_TRUE(tags->isChecked());
    EXPECT_FALSE(tags->isEnabled());

    W<QRadioButton>("radioHTML")->click();
    EXPECT_TRUE(tags->isEnabled());
    EXPECT_TRUE(tags->isChecked());
    W<QRadioButton>("radioXHTML")->click(); // moves the choice off HTML tags
    EXPECT_TRUE(style->isChecked());
    EXPECT_FALSE(tags->isEnabled());
    W<QRadioButton>("radioHTML")->click(); // offered again, not selected
    EXPECT_TRUE(tags->isEnabled());
    EXPECT_TRUE(style->isChecked());
    Close();
    EXPECT_FALSE(w.program.Settings.UseXhtml);
    // The stored method is the one the detour through XHTML left selected, not the HTML tags the
    // test started with.
    EXPECT_EQ(w.program.Settings.HighlightMethod, hmCssStyle);
}

TEST_F(SettingsDialog, MethodAndExtensionAreShownAndStoredBack) {
    // The method is a plain byte, so a settings file can hold numbers without a button. Any such
    // number shows as the class method and is normalised on closing: 7 checks radioSynCSSclass and
    // comes back as 2, as does 255.
    const struct {
        std::uint8_t stored;
        const char* shown;
        std::uint8_t back;
    } cases[] = {{0, "radioSynHTML", 0},
                 {1, "radioSynCSS", 1},
                 {2, "radioSynCSSclass", 2},
                 {7, "radioSynCSSclass", 2},
                 {255, "radioSynCSSclass", 2}};
    w.Start();
    for (const auto& c : cases) {
        w.program.Settings.HighlightMethod = c.stored;
        // Reset in every round, since XHTML would disable the HTML tags choice that the case with
        // 0 relies on.
        w.program.Settings.UseXhtml = false;
        w.program.Settings.HtmlExtension = "htm";
        form().show();
        EXPECT_TRUE(W<QRadioButton>(c.shown)->isChecked()) << int(c.stored);
        EXPECT_EQ(W<QLineEdit>("editHTMLkoncovka")->text(), "htm");
        // The spaces are part of the check: the extension is stored as typed, without trimming.
        W<QLineEdit>("editHTMLkoncovka")->setText(" x.html ");
        Close();
        EXPECT_EQ(w.program.Settings.HighlightMethod, c.back) << int(c.stored);
        EXPECT_EQ(w.program.Settings.HtmlExtension, " x.html ");
    }
}

TEST_F(SettingsDialog, SourceEncodingIsShownAndStoredBack) {
    w.Start();
    for (const TSourceEncoding stored : {seAuto, seWindows1250, seUtf8}) {
        // Covers all nine pairs of stored and chosen value, including those where nothing changes.
        for (const TSourceEncoding chosen : {seAuto, seWindows1250, seUtf8}) {
            w.program.Settings.SourceEncoding = stored;
            form().show();
            auto* combo = W<QComboBox>("comboKodovani");
            // The combo box's index is the enum value itself, so the order of its items must match
            // TSourceEncoding.
            EXPECT_EQ(combo->currentIndex(), stored);
            combo->setCurrentIndex(chosen);
            Close();
            EXPECT_EQ(w.program.Settings.SourceEncoding, chosen) << int{stored};
        }
    }
    // The items follow the interface language.
    w.program.Settings.SourceEncoding = seUtf8;
    auto* languages = W<QListWidget>("listJazyky");
    form().show();
    languages->setCurrentItem(languages->findItems("english.lng", Qt::MatchExactly).value(0));
    // Closing applies the language, so the translated items are looked at only after the dialog is
    // shown again.
    Close();
    form().show();
    EXPECT_EQ(W<QComboBox>("comboKodovani")->itemText(seAuto), "Automatic");
    // Replacing the item texts must not lose the selection, which has to remain on UTF-8.
    EXPECT_EQ(W<QComboBox>("comboKodovani")->currentIndex(), seUtf8);
    EXPECT_EQ(W<QLabel>("labelKodovani")->text(), "Source file encoding");
    Close();
}

TEST_F(SettingsDialog, EditsOfTwoCategoriesBothReachTheFile) {
    Open();
    THTMLStyles expected = Load("Normal");
    ChooseCategory(hiComment);
    // Toggles away from whatever the shipped style holds, so the edit is a real change in either
    // case.
    W<QToolButton>("buttonStyleI")->setChecked(!expected[hiComment].FontStyleI);
    expected[hiComment].FontStyleI = !expected[hiComment].FontStyleI;
    ChooseCategory(hiKeyword);
    W<QLineEdit>("editFontName")->setText("Courier New");
    expected[hiKeyword].FontName = "Courier New";
    // Each category that was shown is stored back with the border style the combo box displayed,
    // and an empty one is displayed as "solid". Normal text is on the list because the dialog
    // opens on it.
    for (const THighlightItem shown : {hiNormalText, hiComment, hiKeyword})
        if (expected[shown].BorderStyle.empty()) expected[shown].BorderStyle = "solid";
    const std::string bytes = Expected("Normal", expected);
    Close();
    EXPECT_EQ(ReadFile(StyleFile("Normal")), bytes);
}

TEST_F(SettingsDialog, SwitchingStylesSavesTheFirstBeforeTheSecondIsShown) {
    Open();
    ChooseCategory(hiString);
    THTMLStyles normal = Load("Normal");
    W<QLineEdit>("editBorderSize")->setText("3");
    normal[hiString].BorderSize = "3";
    // Only the two categories that were on screen get "solid" for an empty border style; the rest
    // keep theirs.
    for (const THighlightItem shown : {hiNormalText, hiString})
        if (normal[shown].BorderStyle.empty()) normal[shown].BorderStyle = "solid";
    const std::string bytes = Expected("Normal", normal);
    // Read before the switch, so that the editor is compared with Dark as it was on disk.
    const THTMLStyles dark = Load("Dark");

    ChooseStyle("Dark");
    // Choosing another style is itself a save: the edit reaches Normal's file although the dialog
    // is still open.
    EXPECT_EQ(ReadFile(StyleFile("Normal")), bytes);
    EXPECT_EQ(w.program.Settings.StyleName, "Dark");
    EXPECT_EQ(form().EditedCategory(), hiString); // the editor stays on its category
    EXPECT_EQ(W<QLineEdit>("editBorderSize")->text(), FromCp1250(dark[hiString].BorderSize));
    EXPECT_EQ(W<TColorSelector>("colorFontColor")->Color(), dark[hiString].FontColor);
}

TEST_F(SettingsDialog, NewStyleCopiesTheUnsavedEditsAndLeavesTheOldFileAlone) {
    Open();
    // The edit below is never saved to Normal. It moves to the new style, and these bytes prove
    // that the old file was not written on the way.
    const std::string normalBefore = ReadFile(StyleFile("Normal"));
    THTMLStyles expected = Load("Normal");
    W<QLineEdit>("editFontSize")->setText("9");
    expected[hiNormalText].FontSize = "9";
    expected[hiNormalText].BorderStyle = "solid";

    // Answers are queued before the press, because the dialog asks and goes on within the click.
    w.dialogs.AnswerInput(QString("Night"));
    PressStyleButton("buttonNovyStyl");
    const auto asked = w.dialogs.CallsOf(gt::DialogCall::Input);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].Title, "Nový styl");
    EXPECT_EQ(asked[0].Prompt, "Zadejte jméno nového stylu");
    // A new style starts from an empty name, while renaming offers the current one.
    EXPECT_EQ(asked[0].Text, "");
    EXPECT_EQ(ReadFile(StyleFile("Night")), Expected("Night", expected));
    EXPECT_EQ(ReadFile(StyleFile("Normal")), normalBefore);
    EXPECT_EQ(w.program.Settings.StyleName, "Night");
    auto* combo = W<QComboBox>("comboStyl");
    EXPECT_EQ(combo->currentText(), "Night");
    QStringList names;
    for (int i = 0; i < combo->count(); ++i)
        names << combo->itemText(i);
    // The new name is put in its sorted place, between Dark and Normal, not at the end.
    EXPECT_EQ(names, QStringList({"ClassicBlue", "Dark", "Night", "Normal", "Print"}));
}

TEST_F(SettingsDialog, NamesThatExistOrCannotNameAFileAreRefused) {
    // Names are compared without regard to case, so "dark" collides with Dark. Renaming Normal to
    // "NORMAL" is refused for the same reason, since the style collides with itself. Empty names
    // and names with a path separator are refused as file names; "../Normal" would lead out of the
    // styles folder.
    const struct {
        const char* button;
        const char* selected;
        const char* answer;
        Msg message;
    } cases[] = {
        {"buttonNovyStyl", "Normal", "dark", Msg::StyleExists},
        {"buttonNovyStyl", "Normal", "", Msg::StyleNameInvalid},
        {"buttonNovyStyl", "Normal", "a/b", Msg::StyleNameInvalid},
        {"buttonPrejmenovatStyl", "Dark", "NORMAL", Msg::StyleExists},
        {"buttonPrejmenovatStyl", "Normal", "NORMAL", Msg::StyleExists}, // case alone
        {"buttonPrejmenovatStyl", "Normal", "", Msg::StyleNameInvalid},
        {"buttonPrejmenovatStyl", "Normal", "../Normal", Msg::StyleNameInvalid},
    };
    Open();
    const std::string before = ListFolder(w.Dir() + "styles");
    for (const auto& c : cases) {
        ChooseStyle(c.selected);
        // Read after the choice, because switching styles may itself write files; from here on
        // only the button could change the bytes.
        const std::string selectedBytes = ReadFile(StyleFile(c.selected));
        // Drops the calls of the previous case, so that Messages holds just the one from this
        // press.
        w.dialogs.Calls.clear();
        w.dialogs.AnswerInput(QString::fromUtf8(c.answer));
        PressStyleButton(c.button);
        EXPECT_EQ(w.dialogs.Messages(), QStringList{FromCp1250(MessageText(c.message))})
            << c.button << " " << c.answer;
        EXPECT_EQ(ListFolder(w.Dir() + "styles"), before) << c.answer;
        EXPECT_EQ(ReadFile(StyleFile(c.selected)), selectedBytes) << c.answer;
        EXPECT_EQ(w.program.Settings.StyleName, c.selected);
        EXPECT_EQ(W<QComboBox>("comboStyl")->currentText(), c.selected);
    }
}

TEST_F(SettingsDialog, RenameMovesTheFileAndTheNextSaveGoesThere) {
    Open();
    ChooseStyle("Dark");
    // The unsaved size 21 is entered after this, so these bytes tell a plain move of the file from
    // a save under the new name.
    const std::string dark = ReadFile(StyleFile("Dark"));
    W<QLineEdit>("editFontSize")->setText("21");
    w.dialogs.AnswerInput(QString("Night"));
    PressStyleButton("buttonPrejmenovatStyl");
    EXPECT_EQ(w.dialogs.CallsOf(gt::DialogCall::Input).at(0).Text, "Dark");
    EXPECT_FALSE(fs::exists(StyleFile("Dark")));
    EXPECT_EQ(ReadFile(StyleFile("Night")), dark); // nothing saved yet
    EXPECT_EQ(w.program.Settings.StyleName, "Night");
    EXPECT_EQ(W<QComboBox>("comboStyl")->currentText(), "Night");
    EXPECT_EQ(W<QLineEdit>("editFontSize")->text(), "21");
    Close();
    // The pending edit went along with the rename and is written to Night when the dialog closes.
    EXPECT_EQ(Load("Night")[hiNormalText].FontSize, "21");

    // A file that cannot be renamed: the error, and nothing else changes.
    form().show();
    ChooseStyle("Print");
    // The file disappears behind the dialog's back: Print is still in the list, but there is
    // nothing to rename.
    fs::remove(StyleFile("Print"));
    w.dialogs.Calls.clear();
    w.dialogs.AnswerInput(QString("Paper"));
    PressStyleButton("buttonPrejmenovatStyl");
    ASSERT_EQ(w.dialogs.Messages().size(), 1);
    EXPECT_TRUE(w.dialogs.Messages()[0].startsWith("Unable to rename "))
        << w.dialogs.Messages()[0].toStdString();
    EXPECT_EQ(W<QComboBox>("comboStyl")->currentText(), "Print");
    EXPECT_EQ(w.program.Settings.StyleName, "Print");
    EXPECT_FALSE(fs::exists(StyleFile("Paper")));
}

TEST_F(SettingsDialog, DeletingTheOnlyStyleLeavesDefaultsForTheNextNewStyle) {
    // Has to come before Open, as the list of styles is filled from the folder.
    KeepStyles({"Dark"});
    Open("Dark");
    ASSERT_EQ(W<QComboBox>("comboStyl")->count(), 1);
    // The first answer is no, and the file must survive it.
    w.dialogs.AnswerYesNo(false);
    PressStyleButton("buttonSmazatStyl");
    EXPECT_TRUE(fs::exists(StyleFile("Dark")));

    W<QLineEdit>("editFontSize")->setText("30"); // dropped with the style
    w.dialogs.Calls.clear();
    w.dialogs.AnswerYesNo(true);
    PressStyleButton("buttonSmazatStyl");
    EXPECT_EQ(w.dialogs.CallsOf(gt::DialogCall::YesNo).at(0).Text,
              "Opravdu chcete smazat tento styl ?");
    EXPECT_EQ(ListFolder(w.Dir() + "styles"), "");
    EXPECT_EQ(W<QComboBox>("comboStyl")->count(), 0);
    // With no style left the name is empty, and the program works on the defaults instead of the
    // deleted style's values.
    EXPECT_EQ(w.program.Settings.StyleName, "");
    THTMLStyles defaults{};
    // No file has this name, so this yields the defaults to compare with.
    LoadStyle(w.Dir(), "Missing", defaults);
    EXPECT_EQ(w.program.CurrentStyle, defaults);

    w.dialogs.AnswerInput(QString("Fresh"));
    PressStyleButton("buttonNovyStyl");
    defaults[hiNormalText].BorderStyle = "solid";
    // The size 30 typed before the deletion must not turn up here: the new style is the defaults
    // plus the "solid" that the editor shows for normal text.
    EXPECT_EQ(ReadFile(StyleFile("Fresh")), Expected("Fresh", defaults));
}

TEST_F(SettingsDialog, PickedColourTicksItsBoxAndLoadingShowsTheStoredBoxes) {
    Open();
    const struct {
        const char *selector, *box;
    } pairs[] = {{"colorFontColor", "checkFontColor"},
                 {"colorBackColor", "checkBackColor"},
                 {"colorBorderColor", "checkBorderColor"}};
    for (const auto& p : pairs) {
        auto* selector = W<TColorSelector>(p.selector);
        // Cleared first, since a box that was already ticked would prove nothing about the pick.
        W<QCheckBox>(p.box)->setChecked(false);
        selector->SetColor(0);
        selector->click();
        selector->Palette()->findChild<QToolButton*>("clRed")->click();
        EXPECT_TRUE(W<QCheckBox>(p.box)->isChecked()) << p.selector;
        W<QCheckBox>(p.box)->setChecked(false);
        selector->SetColor(0x123456); // set by the program: no tick
        EXPECT_FALSE(W<QCheckBox>(p.box)->isChecked()) << p.selector;
        // "Other..." goes through the colour dialog.
        w.dialogs.AnswerColor(QColor(1, 2, 3));
        selector->ShowPalette();
        selector->Palette()->findChild<QPushButton*>("buttonOther")->click();
        // Colours are stored with red in the lowest byte: QColor(1, 2, 3) becomes 3 * 65536 + 2 *
        // 256 + 1, which is 0x030201.
        EXPECT_EQ(selector->Color(), 0x030201);
        EXPECT_TRUE(W<QCheckBox>(p.box)->isChecked()) << p.selector;
    }
    // Another category shows its stored boxes whatever the selectors showed.
    const THTMLStyles normal = Load("Normal");
    // Leaving normal text also keeps its edits in memory, and the check after Close finds them in
    // the file.
    ChooseCategory(hiKeyword);
    EXPECT_EQ(W<QCheckBox>("checkFontColor")->isChecked(), normal[hiKeyword].FontUseColor);
    EXPECT_EQ(W<QCheckBox>("checkBackColor")->isChecked(), normal[hiKeyword].BackgroundUseColor);
    EXPECT_EQ(W<QCheckBox>("checkBorderColor")->isChecked(), normal[hiKeyword].BorderUseColor);
    Close();
    const THTMLStyle saved = Load("Normal")[hiNormalText];
    EXPECT_EQ(saved.FontColor, 0x030201);
    // Each round of the loop ended with a pick through the colour dialog, so all three boxes were
    // ticked when the category was left.
    EXPECT_TRUE(saved.FontUseColor && saved.BackgroundUseColor && saved.BorderUseColor);
}

TEST_F(SettingsDialog, BorderStyleMatchedWithoutCaseElseSolid) {
    // One section for each case. An empty value and the unknown "wavy" both show as solid;
    // "DASHED" matches the item "dashed" and is saved back in that spelling. The file must exist
    // before Open for the style to be listed.
    kavro::testing::WriteFile(StyleFile("Odd"), "[Normalni text]\r\nBorder.Style=\r\n"
                                                "[Komentar]\r\nBorder.Style=DASHED\r\n"
                                                "[Retezec]\r\nBorder.Style=wavy\r\n"
                                                "[Cislice]\r\nBorder.Style=\r\n");
    Open("Odd");
    EXPECT_EQ(W<QComboBox>("comboBorderStyle")->currentText(), "solid");
    ChooseCategory(hiComment);
    EXPECT_EQ(W<QComboBox>("comboBorderStyle")->currentText(), "dashed");
    ChooseCategory(hiString);
    EXPECT_EQ(W<QComboBox>("comboBorderStyle")->currentText(), "solid");
    Close();
    const THTMLStyles saved = Load("Odd");
    EXPECT_EQ(saved[hiNormalText].BorderStyle, "solid");
    EXPECT_EQ(saved[hiComment].BorderStyle, "dashed");
    EXPECT_EQ(saved[hiString].BorderStyle, "solid");
    EXPECT_EQ(saved[hiNumber].BorderStyle, ""); // never shown
}

TEST_F(SettingsDialog, ReadOnlyModeWritesNoStyle) {
    // Uses a program of its own, because the mode is given on the command line; the fixture's
    // program is not started.
    gt::TestWindows ro({"-READONLY"});
    ro.Start();
    TNastaveniForm& f = ro.Nastaveni();
    const std::string styles = ro.Dir() + "styles/";
    const std::string before = ListFolder(styles) + ReadFile(styles + "Normal.ini");
    f.show();
    for (const char* name : {"buttonNovyStyl", "buttonPrejmenovatStyl", "buttonSmazatStyl"}) {
        auto* button = f.findChild<QToolButton*>(name);
        EXPECT_FALSE(button->isEnabled()) << name;
        // Answers stand ready so that a handler which did ask would go through with the change and
        // be caught by the comparison of the folder.
        ro.dialogs.AnswerInput(QString("Other"));
        ro.dialogs.AnswerYesNo(true);
        // A disabled button ignores clicks, so the handler is called directly to show that it
        // refuses by itself.
        f.StylAkce(button);
    }
    f.findChild<QLineEdit*>("editFontSize")->setText("40");
    auto* combo = f.findChild<QComboBox*>("comboStyl");
    combo->setCurrentIndex(combo->findText("Dark"));
    // Switching styles and then closing covers both points at which the edited size would
    // otherwise be saved.
    emit combo->activated(combo->currentIndex());
    f.findChild<QPushButton*>("BitBtn1")->click();
    EXPECT_EQ(ListFolder(styles) + ReadFile(styles + "Normal.ini"), before);
    // The queued answers were never asked for, and no error was shown either.
    EXPECT_TRUE(ro.dialogs.Calls.empty());
}

// An installed program keeps kavro.ini in the user's configuration folder and the styles in the
// user's data folder: every style the dialog writes, renames or deletes is there, and neither the
// program folder nor the configuration folder gets a style.
TEST_F(SettingsDialog, AnInstalledProgramKeepsTheStylesInTheUsersDataFolder) {
    TempDir home;
    // The marker file is what makes the program count as installed. It and the user folders have
    // to be in place before Open, when the program works out where its files are.
    w.folder.Write(InstalledMarker);
    w.program.UserFolders = {home.Path(), home / "config", home / "data"};
    const std::string shipped = w.Dir() + "styles/";
    const std::string styles = home / "data/kavro/styles/";
    // The names and Normal's bytes in the program folder, compared again at the end to show that
    // only the user's copies were changed.
    const std::string before = ListFolder(shipped) + ReadFile(shipped + "Normal.ini");
    Open();
    ASSERT_EQ(w.program.Files.StylesDir(), styles);
    ASSERT_NE(w.program.Files.SettingsDir, w.program.Files.DataDir);
    // The user's folder starts out with the four shipped styles, so the dialog has something to
    // edit there.
    EXPECT_EQ(W<QComboBox>("comboStyl")->count(), 4);
    const auto user = [&](const std::string& name) {
        THTMLStyles style{};
        LoadStyle(home / "data/kavro/", name, style);
        return style;
    };

    W<QLineEdit>("editFontSize")->setText("17"); // saved when the dialog leaves the style
    ChooseStyle("Dark");
    EXPECT_EQ(user("Normal")[hiNormalText].FontSize, "17");
    w.dialogs.AnswerInput(QString("Night"));
    PressStyleButton("buttonNovyStyl");
    EXPECT_TRUE(fs::exists(styles + "Night.ini"));
    w.dialogs.AnswerInput(QString("Moon"));
    PressStyleButton("buttonPrejmenovatStyl");
    EXPECT_EQ(ListFolder(styles), "ClassicBlue.ini\nDark.ini\nMoon.ini\nNormal.ini\nPrint.ini\n");
    ChooseStyle("Print");
    w.dialogs.AnswerYesNo(true);
    PressStyleButton("buttonSmazatStyl");
    // After the deletion the dialog moves to another style, and this edit belongs to that one. The
    // check below therefore asks the settings for its name.
    W<QLineEdit>("editFontName")->setText("Courier New");
    Close();
    EXPECT_TRUE(w.dialogs.Messages().isEmpty()) << w.dialogs.Messages().join('\n').toStdString();
    EXPECT_EQ(ListFolder(styles), "ClassicBlue.ini\nDark.ini\nMoon.ini\nNormal.ini\n");
    EXPECT_EQ(user(w.program.Settings.StyleName)[hiNormalText].FontName, "Courier New");
    EXPECT_EQ(ListFolder(shipped) + ReadFile(shipped + "Normal.ini"), before);
    EXPECT_FALSE(fs::exists(home / "config/kavro/styles"));
}

namespace {

/// A temporary system-scope settings folder and an editor folder with a fake editor that
/// records its arguments.
class LanguageButtons : public SettingsDialog {
protected:
    LanguageButtons() {
        // This path holds for the whole process, not just for this fixture, so the destructor has
        // to set it back.
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope,
                           QString::fromStdString(settingsDir.Path()));
        // The script writes the number of arguments and then each argument, all followed by "|".
        // It writes to a temporary name and renames the file when done, so a waiting test never
        // reads half of it.
        editorDir.Write("vosket", "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > \"$0.args.tmp\"\n"
                                  "mv \"$0.args.tmp\" \"$0.args\"\n");
        fs::permissions(editorDir / "vosket", fs::perms::owner_all);
        // Another program's line is there from the start, to show that registering adds to the
        // list without disturbing it.
        list = editorDir.Write("programs.ini", "Other 1.0 = /o/other.lnd;/o/other\r\n");
        QSettings(QSettings::SystemScope, "Dovrane", "Vosket")
            .setValue("Path", QString::fromStdString(editorDir.Dir()));
    }
    ~LanguageButtons() override {
        // Later tests in the same process would otherwise look for system settings in a folder
        // that has been deleted.
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, "/etc/xdg");
    }
    // The scripted dialogs record a start instead of running anything, so these are requests, not
    // processes.
    std::vector<gt::DialogCall> Starts() {
        return w.dialogs.CallsOf(gt::DialogCall::StartDetached);
    }

    TempDir settingsDir, editorDir;
    std::string list;
};

} // namespace

TEST_F(LanguageButtons, NewTwiceRegistersOnceAndOpensTheTemplate) {
    Open();
    const QString templatePath = QString::fromStdString(w.Dir() + "jazyky/kavro25.lnd");
    W<QListWidget>("listJazyky")->setCurrentRow(-1);
    // The new button opens the template whatever row is selected; the edit button opens the
    // selected file and falls back to the template at row -1.
    const struct {
        const char* button;
        int row;
        QString file;
    } presses[] = {
        {"buttonNovy", 0, templatePath},
        {"buttonNovy", 0, templatePath},
        {"buttonUpravit", -1, templatePath}, // nothing selected: the template
        {"buttonUpravit", 1, QString::fromStdString(w.Dir() + "jazyky/english.lng")},
    };
    for (const auto& p : presses) {
        W<QListWidget>("listJazyky")->setCurrentRow(p.row);
        W<QPushButton>(p.button)->click();
        ASSERT_FALSE(Starts().empty());
        EXPECT_EQ(Starts().back().Program, QString::fromStdString(editorDir / "vosket"));
        EXPECT_EQ(Starts().back().Arguments, QStringList{p.file}) << p.button << p.row;
    }
    // Two presses of the new button leave one added line, made of the template's path and the
    // program's own path separated by a semicolon.
    EXPECT_EQ(ReadFile(list), "Other 1.0 = /o/other.lnd;/o/other\r\nKavro 2.5 = " + w.Dir() +
                                  "jazyky/kavro25.lnd;" +
                                  QCoreApplication::applicationFilePath().toStdString() + "\r\n");
    EXPECT_TRUE(w.dialogs.Messages().isEmpty());

    // The real start hands the fake editor exactly one argument.
    ASSERT_TRUE(QtDialogs().StartDetached(QString::fromStdString(editorDir / "vosket"),
                                          {QStringLiteral("/a path/with \"quotes\".lnd")}));
    // The editor runs detached, so its output can only be waited for: up to 200 rounds of 25 ms,
    // five seconds in all.
    for (int i = 0; i < 200 && !fs::exists(editorDir / "vosket.args"); ++i)
        QThread::msleep(25);
    // The leading 1 shows that the space and the quotes did not split the path into several
    // arguments.
    EXPECT_EQ(ReadFile(editorDir / "vosket.args"), "1|/a path/with \"quotes\".lnd|");
}

TEST_F(LanguageButtons, MissingEditorShowsTheMessageAndForgetsTheFolder) {
    // Only the editor itself is gone; the entry, the folder and the program list are still there
    // when the button is pressed.
    fs::remove(editorDir / "vosket");
    Open();
    W<QPushButton>("buttonNovy")->click();
    EXPECT_EQ(w.dialogs.Messages(), QStringList{FromCp1250(w.program.Translator->TranslateText(
                                        MessageText(Msg::EditorMissing)))});
    EXPECT_TRUE(Starts().empty());
    EXPECT_FALSE(QSettings(QSettings::SystemScope, "Dovrane", "Vosket").contains("Path"));
    // The editor is looked for before registering, so a failed attempt adds no line to the list.
    EXPECT_EQ(ReadFile(list), "Other 1.0 = /o/other.lnd;/o/other\r\n");
}

TEST_F(LanguageButtons, MissingProgramListIsShownAndStartsNothing) {
    // The editor is present this time, so the lookup succeeds and the failure comes from
    // registering.
    fs::remove(list);
    Open();
    W<QPushButton>("buttonNovy")->click();
    EXPECT_EQ(w.dialogs.Messages(), QStringList{QString::fromStdString("File not found: " + list)});
    EXPECT_TRUE(Starts().empty());
    // A missing list is reported, not created, and the error also keeps the editor from being
    // started.
    EXPECT_FALSE(fs::exists(list));
}
