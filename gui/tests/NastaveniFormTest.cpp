// The settings dialog driven as the user would, every dialog answered from a script; each check
// of a style is made on the style file's bytes.
#include "TestWindows.h"
#include "gui/ColorSelector.h"
#include "gui/Cp1250.h"
#include "i18n/Messages.h"
#include "markup/HtmlStyle.h"
#include "ui_MainForm.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QThread>
#include <QToolButton>
#include <filesystem>
#include <functional>
#include <optional>
#include <sys/stat.h>

using namespace kavro;
using namespace kavro::gui;
namespace gt = kavro::gui::testing;
using kavro::testing::ListFolder;
using kavro::testing::ReadFile;
using kavro::testing::TempDir;
using kavro::testing::WriteFile;
namespace fs = std::filesystem;

namespace {

// Google Test builds a new fixture for each test, so `w`, with its program and scripted dialogs,
// is not shared. A test first puts files and settings in place, then shows the dialog, queues an
// answer in w.dialogs before the click that asks for it, and at the end compares the files or
// w.program.Settings() with what it expects.
class SettingsDialog : public ::testing::Test {
protected:
    /// Leaves only the named style files in the program's styles folder.
    void KeepStyles(std::initializer_list<const char*> names) {
        for (const auto& entry : fs::directory_iterator(w.Dir() + "styles")) {
            const std::string file = entry.path().filename().string();
            // The names come without their extension and are compared with case: "Dark" keeps
            // Dark.ini.
            if (std::none_of(names.begin(), names.end(),
                             [&](const char* n) { return file == std::string(n) + ".ini"; }))
                fs::remove(entry.path());
        }
    }

    // Searches the whole widget tree of the dialog by object name and type. A missing control is
    // recorded as a failure before null is returned, so the log names it ahead of whatever the
    // caller does with the pointer.
    template <typename T>
    T* W(const char* name) {
        T* widget = form().findChild<T*>(QString::fromLatin1(name));
        if (widget == nullptr) ADD_FAILURE() << "no control " << name;
        return widget;
    }
    TNastaveniForm& form() { return w.Nastaveni(); }

    /// Starts the program and shows the dialog, on `style` when one is named.
    void Open(const char* style = nullptr) {
        // Start comes first, then the style, then show: the dialog takes over the model's settings
        // when it is shown, so a style set later would not be the one it opens on.
        w.Start();
        if (style != nullptr) w.program.Model().SetStyleName(style);
        form().show();
    }
    // BitBtn1 is the OK button: it stores the settings and saves the edited style, where BitBtn2
    // and reject() discard.
    void Close() { W<QPushButton>("BitBtn1")->click(); }

    // Puts the bytes of `name` into the path as they are. Settings hold style names in CP1250 but
    // files are named in UTF-8, so this serves ASCII names; tests with other letters write the
    // path out.
    std::string StyleFile(const std::string& name) { return w.Dir() + "styles/" + name + ".ini"; }
    /// The bytes the style file of `name` holds once `style` is saved over its current content.
    std::string Expected(const std::string& name, const THTMLStyles& style) {
        // Runs the program's own SaveStyle in a scratch folder. The present file is copied there
        // first because a save keeps lines it does not own, such as a leading comment. To predict
        // a save, call this before the save happens.
        TempDir scratch;
        fs::create_directory(scratch / "styles");
        if (fs::exists(StyleFile(name)))
            fs::copy_file(StyleFile(name), scratch / ("styles/" + name + ".ini"));
        SaveStyle(scratch.Dir(), name, style, false);
        return ReadFile(scratch / ("styles/" + name + ".ini"));
    }
    // A name without a file yields the default style, so a result from here does not prove that
    // the file exists; use fs::exists for that.
    THTMLStyles Load(const std::string& name) {
        THTMLStyles style{};
        LoadStyle(w.Dir(), name, style);
        return style;
    }
    /// Chooses a style in comboStyl as the user does.
    void ChooseStyle(const char* name) {
        auto* combo = W<QComboBox>("comboStyl");
        const int index = combo->findText(QString::fromLatin1(name));
        // ASSERT leaves this helper only, not the calling test, which goes on with the old style
        // chosen and a failure recorded.
        ASSERT_GE(index, 0) << name;
        combo->setCurrentIndex(index);
        // Qt sends activated for a user's choice but not for setCurrentIndex, so the signal is
        // raised by hand; without it the dialog would not see the choice as the user's.
        emit combo->activated(index);
    }
    // The rows stand in the order of THighlightItem, so an enum value such as hiComment serves as
    // the row.
    void ChooseCategory(int row) { W<QListWidget>("listStyles")->setCurrentRow(row); }
    void PressStyleButton(const char* name) { W<QToolButton>(name)->click(); }

    gt::TestWindows w;
};

} // namespace

// Cancel, Esc and the close box put back the settings and the style as they were when the
// dialog opened: nothing is stored, no style file is written, no language is applied.
TEST_F(SettingsDialog, CancelEscAndTheCloseBoxDiscardEveryChange) {
    // Three ways out that must act alike: the Cancel button, the key sent to the form itself, and
    // close() as from the window's frame. `way` only labels failures.
    const struct {
        const char* way;
        std::function<void(TNastaveniForm&)> close;
    } ways[] = {
        {"Zrušit", [](TNastaveniForm& f) { f.findChild<QPushButton*>("BitBtn2")->click(); }},
        {"Esc",
         [](TNastaveniForm& f) {
             QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QApplication::sendEvent(&f, &esc);
         }},
        {"close box", [](TNastaveniForm& f) { f.close(); }},
    };
    w.Start();
    // A copy, not a reference: `after` below refers to the live settings, and comparing those with
    // themselves would prove nothing.
    const TSettings before = w.program.Settings();
    // The list of names catches an added or removed file, the bytes of Normal a rewritten one.
    const std::string styles = ListFolder(w.Dir() + "styles") + ReadFile(StyleFile("Normal"));
    for (const auto& way : ways) {
        form().show();
        const THTMLStyles shown = w.Nastaveni().CurrentStyle();
        // One change of each kind: plain settings, the interface language, and edits of the style
        // in two categories.
        W<QRadioButton>("radioXHTML")->click();
        W<QRadioButton>("radioSynCSS")->click();
        W<QLineEdit>("editHTMLkoncovka")->setText("htm");
        W<QComboBox>("comboKodovani")->setCurrentIndex(seUtf8);
        auto* languages = W<QListWidget>("listJazyky");
        languages->setCurrentItem(languages->findItems("english.lng", Qt::MatchExactly).value(0));
        W<QLineEdit>("editFontSize")->setText("17");
        // Changing the category moves the 17 out of the controls into the edited style, so
        // discarding has to undo more than what the controls show.
        ChooseCategory(hiComment);
        W<QToolButton>("buttonStyleB")->click();

        way.close(form());
        EXPECT_FALSE(form().isVisible()) << way.way;
        const TSettings& after = w.program.Settings();
        EXPECT_EQ(after.UseXhtml, before.UseXhtml) << way.way;
        EXPECT_EQ(after.HighlightMethod, before.HighlightMethod) << way.way;
        EXPECT_EQ(after.HtmlExtension, before.HtmlExtension) << way.way;
        EXPECT_EQ(after.SourceEncoding, before.SourceEncoding) << way.way;
        EXPECT_EQ(after.UiLanguageFile, before.UiLanguageFile) << way.way;
        EXPECT_EQ(after.StyleName, before.StyleName) << way.way;
        EXPECT_EQ(form().windowTitle(), gt::U("Nastavení")) << way.way; // not applied
        EXPECT_EQ(ListFolder(w.Dir() + "styles") + ReadFile(StyleFile("Normal")), styles)
            << way.way;
        // The style in memory must be back too, not just the file; otherwise the 17 would appear
        // at the next opening or be saved by a later OK.
        EXPECT_EQ(w.Nastaveni().CurrentStyle()[hiNormalText].FontSize,
                  shown[hiNormalText].FontSize);

        // Shown again, the dialog holds what is in force.
        form().show();
        // The form object is the same one throughout, so these values show that the controls are
        // filled again on each showing and do not keep the discarded input.
        EXPECT_FALSE(W<QRadioButton>("radioXHTML")->isChecked()) << way.way;
        EXPECT_EQ(W<QLineEdit>("editHTMLkoncovka")->text(), "html") << way.way;
        EXPECT_EQ(W<QLineEdit>("editFontSize")->text(), "") << way.way;
        // Leaves without storing, so the next way starts from the same settings.
        form().reject();
    }
    // OK stores them and applies the language.
    form().show();
    // The counterpart to the rounds above: the same kind of changes, closed with OK, must be
    // stored. This guards against a dialog that passes the earlier checks because it stores
    // nothing at all.
    W<QLineEdit>("editHTMLkoncovka")->setText("htm");
    auto* languages = W<QListWidget>("listJazyky");
    languages->setCurrentItem(languages->findItems("english.lng", Qt::MatchExactly).value(0));
    Close();
    EXPECT_EQ(w.program.Settings().HtmlExtension, "htm");
    EXPECT_EQ(w.program.Settings().UiLanguageFile, "english.lng");
    EXPECT_EQ(form().windowTitle(), "Settings");
}

// What the style buttons and a change of style did at once stays done; Cancel takes back the
// choice of style (following a rename of the style it opened on) and the edits not yet written.
TEST_F(SettingsDialog, CancelKeepsWhatTheStyleButtonsDid) {
    Open();
    const std::string dark = ReadFile(StyleFile("Dark"));
    W<QLineEdit>("editFontSize")->setText("17"); // written when the dialog leaves Normal
    // Leaving Normal saves it, so the 17 is on disk before Cancel is pressed and is meant to stay
    // there.
    ChooseStyle("Dark");
    // Taken after that save: Cancel must keep these bytes, not those from before the dialog
    // opened.
    const std::string normal = ReadFile(StyleFile("Normal"));
    EXPECT_EQ(Load("Normal")[hiNormalText].FontSize, "17");
    // The answer is queued first because the click asks for the name at once. Night starts as a
    // copy of Dark and becomes the chosen style.
    w.dialogs.AnswerInput(QString("Night"));
    PressStyleButton("buttonNovyStyl");
    const std::string night = ReadFile(StyleFile("Night"));
    W<QLineEdit>("editFontSize")->setText("30"); // never written
    W<QPushButton>("BitBtn2")->click();
    // Cancel goes back past both Dark and Night to the style in force when the dialog opened.
    EXPECT_EQ(w.program.Settings().StyleName, "Normal");
    EXPECT_EQ(ListFolder(w.Dir() + "styles"), "ClassicBlue.ini\nDark.ini\nDaylight.ini\nMidnight."
                                              "ini\nNight.ini\nNormal.ini\nPrint.ini\n");
    EXPECT_EQ(ReadFile(StyleFile("Normal")), normal);
    EXPECT_EQ(ReadFile(StyleFile("Night")), night);
    EXPECT_EQ(ReadFile(StyleFile("Dark")), dark);

    // The style it opened on renamed: Cancel goes back to it under its new name.
    form().show();
    // Normal becomes Day while the dialog still remembers it as the style to return to. Choosing
    // Dark afterwards makes sure that Cancel has something to take back; a remembered old name
    // would point to a file that is gone.
    w.dialogs.AnswerInput(QString("Day"));
    PressStyleButton("buttonPrejmenovatStyl");
    ChooseStyle("Dark");
    W<QPushButton>("BitBtn2")->click();
    EXPECT_EQ(w.program.Settings().StyleName, "Day");
    EXPECT_FALSE(fs::exists(StyleFile("Normal")));

    // Deleted: it cannot come back, and the style chosen since stays, without its edits.
    form().show();
    // The dialog opened on Day this time, and Day is what gets deleted.
    w.dialogs.AnswerYesNo(true);
    PressStyleButton("buttonSmazatStyl");
    ChooseStyle("Print");
    // Read before the edit, so the comparison after Cancel shows that the 44 is gone from memory
    // as well.
    const THTMLStyles print = Load("Print");
    W<QLineEdit>("editFontSize")->setText("44");
    W<QPushButton>("BitBtn2")->click();
    EXPECT_EQ(w.program.Settings().StyleName, "Print");
    EXPECT_EQ(w.Nastaveni().CurrentStyle(), print);
    EXPECT_FALSE(fs::exists(StyleFile("Day")));
    EXPECT_TRUE(w.dialogs.Messages().isEmpty()) << w.dialogs.Messages().join('\n').toStdString();
}

// A style file with one value that does not read: the error is shown, and the file stays as it
// is, byte for byte, unless the user edits the style and agrees to replace it.
TEST_F(SettingsDialog, AStyleThatFailedToLoadIsNeverWrittenUnasked) {
    // The colour is text where a number is needed, with its last letter as the CP1250 byte E1; the
    // message below shows that letter in UTF-8. The lines end in a bare LF, which a save by the
    // program turns into CRLF, so a rewrite cannot pass unnoticed.
    const std::string bad = "; mine\n[Klicove slovo]\nFont.Style.B=Ano\nFont.Color=tmav\xE1\n"
                            "[Komentar]\nBackground.UseColor=Ano\n";
    kavro::testing::WriteFile(StyleFile("Bad"), bad);
    const std::string error = "'tmav\xC3\xA1' is not a valid integer value (" + StyleFile("Bad") +
                              ", [Klicove slovo] Font.Color)";
    // The question is due only when an edit would be written: on OK or on a change of style after
    // an edit. Without an edit, or with Cancel, nothing is asked.
    const struct {
        const char* what;
        bool edit;
        std::optional<bool> replace; ///< the answer to the question; nothing: not asked
        std::function<void()> leave;
    } cases[] = {
        {"OK", false, std::nullopt, [this] { Close(); }},
        {"Cancel", false, std::nullopt, [this] { W<QPushButton>("BitBtn2")->click(); }},
        {"Cancel after an edit", true, std::nullopt,
         [this] { W<QPushButton>("BitBtn2")->click(); }},
        {"another style", false, std::nullopt, [this] { ChooseStyle("Dark"); }},
        {"OK after an edit, No", true, false, [this] { Close(); }},
        {"another style after an edit, No", true, false, [this] { ChooseStyle("Dark"); }},
        {"OK after an edit, Yes", true, true, [this] { Close(); }},
    };
    w.Start();
    for (const auto& c : cases) {
        // Each round starts from the same bytes and the same chosen style, since the round before
        // may have replaced the file or moved on to Dark.
        kavro::testing::WriteFile(StyleFile("Bad"), bad);
        w.program.Model().SetStyleName("Bad");
        // Cleared before the dialog is shown, so the check below counts the error of this opening
        // alone.
        w.dialogs.Calls.clear();
        form().show();
        EXPECT_EQ(w.dialogs.Messages(), QStringList{QString::fromStdString(error)}) << c.what;
        EXPECT_EQ(W<QComboBox>("comboStyl")->currentText(), "Bad");
        // Nothing the editor shows by itself counts as an edit: a category shown and put back.
        ChooseCategory(hiComment);
        // Showing a category can fill an empty border style with "solid"; that change made by the
        // dialog must not lead to the question.
        ChooseCategory(hiNormalText);
        if (c.edit) W<QLineEdit>("editFontName")->setText("Courier New");
        if (c.replace) w.dialogs.AnswerYesNo(*c.replace);
        c.leave();
        const auto asked = w.dialogs.CallsOf(gt::DialogCall::YesNo);
        // Tests whether the optional holds an answer, not what the answer is: a "No" (false) still
        // expects one question, nullopt expects none.
        ASSERT_EQ(asked.size(), c.replace ? 1u : 0u) << c.what;
        if (c.replace) {
            EXPECT_EQ(asked[0].Text, FromCp1250(FormatMessageArg(
                                         MessageText(Msg::ReplaceUnreadStyle), 's', "Bad")));
        }
        // Here nullopt and "No" fall together: in both the file must be untouched, and only a
        // "Yes" may replace it.
        if (c.replace.value_or(false)) {
            EXPECT_EQ(Load("Bad")[hiNormalText].FontName, "Courier New") << c.what;
            // The user's comment line survives the replacement, and its CRLF shows that the
            // program wrote the file.
            EXPECT_TRUE(ReadFile(StyleFile("Bad")).starts_with("; mine\r\n")) << c.what;
        } else {
            EXPECT_EQ(ReadFile(StyleFile("Bad")), bad) << c.what;
        }
        // Choosing another style leaves the dialog open. It has to be closed here, because show()
        // on a visible dialog would not load the settings again for the next round.
        if (form().isVisible()) form().reject();
    }
    // A copy made as a new style is a new file, and is written.
    kavro::testing::WriteFile(StyleFile("Bad"), bad);
    w.program.Model().SetStyleName("Bad");
    w.dialogs.Calls.clear();
    form().show();
    w.dialogs.AnswerInput(QString("Copy"));
    // The copy becomes the chosen style, so the OK below saves Copy, and the unread file is no
    // longer at stake.
    PressStyleButton("buttonNovyStyl");
    EXPECT_TRUE(fs::exists(StyleFile("Copy")));
    Close();
    EXPECT_EQ(ReadFile(StyleFile("Bad")), bad);
    EXPECT_TRUE(w.dialogs.CallsOf(gt::DialogCall::YesNo).empty());
}

// A style file that the user made read-only is not replaced; the message says why.
TEST_F(SettingsDialog, AReadOnlyStyleFileIsKeptAndTheMessageSaysWhy) {
    const std::string before = ReadFile(StyleFile("Dark"));
    // Mode 0444 protects the content but not the entry in the folder: a file can still be replaced
    // by a rename where the folder is writable. The bytes are therefore compared as well as the
    // message.
    ASSERT_EQ(::chmod(StyleFile("Dark").c_str(), 0444), 0);
    Open("Dark");
    W<QLineEdit>("editFontSize")->setText("17");
    Close();
    EXPECT_EQ(w.dialogs.Messages(),
              QStringList{QString::fromStdString("Unable to write to " + StyleFile("Dark") +
                                                 ": the file is read-only")});
    EXPECT_EQ(ReadFile(StyleFile("Dark")), before);
    // The same six names as before: the refused save leaves no temporary file behind.
    EXPECT_EQ(ListFolder(w.Dir() + "styles"),
              "ClassicBlue.ini\nDark.ini\nDaylight.ini\nMidnight.ini\nNormal.ini\nPrint.ini\n");
}

TEST_F(SettingsDialog, XhtmlAndTheHtmlTagsMethod) {
    w.Start();
    w.program.Model().SetUseXhtml(true);
    // A stored pair that the dialog itself does not let the user choose: XHTML together with HTML
    // tags.
    w.program.Model().SetHighlightMethod(hmHtmlTags);
    form().show();
    auto* tags = W<QRadioButton>("radioSynHTML");
    auto* style = W<QRadioButton>("radioSynCSS");
    EXPECT_TRUE(W<QRadioButton>("radioXHTML")->isChecked());
    EXPECT_TRUE(tags->isChecked());
    // Showing the dialog does not correct the stored pair: the method stays checked though it is
    // disabled. Only the user's click on XHTML further down moves the choice.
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
    EXPECT_FALSE(w.program.Settings().UseXhtml);
    // The method that XHTML forced is what gets stored, even though plain HTML was chosen in the
    // end.
    EXPECT_EQ(w.program.Settings().HighlightMethod, hmCssStyle);
}

TEST_F(SettingsDialog, MethodAndExtensionAreShownAndStoredBack) {
    // Values above 2 name no method: they are shown as the class method, and OK stores 2, so 7 and
    // 255 do not survive the dialog.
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
        w.program.Model().SetHighlightMethod(c.stored);
        // XHTML would rule out method 0, so it is switched off before each showing.
        w.program.Model().SetUseXhtml(false);
        w.program.Model().SetHtmlExtension("htm");
        form().show();
        // The cast prints a number; a std::uint8_t would go to the stream as a character.
        EXPECT_TRUE(W<QRadioButton>(c.shown)->isChecked()) << int(c.stored);
        EXPECT_EQ(W<QLineEdit>("editHTMLkoncovka")->text(), "htm");
        // The spaces are deliberate: the extension is stored as typed, without trimming.
        W<QLineEdit>("editHTMLkoncovka")->setText(" x.html ");
        Close();
        EXPECT_EQ(w.program.Settings().HighlightMethod, c.back) << int(c.stored);
        EXPECT_EQ(w.program.Settings().HtmlExtension, " x.html ");
    }
}

TEST_F(SettingsDialog, SourceEncodingIsShownAndStoredBack) {
    w.Start();
    // All nine pairs of stored and chosen value, including those where the user picks what is
    // already set. The index in the list is the enum value itself.
    for (const TSourceEncoding stored : {seAuto, seWindows1250, seUtf8}) {
        for (const TSourceEncoding chosen : {seAuto, seWindows1250, seUtf8}) {
            w.program.Model().SetSourceEncoding(stored);
            form().show();
            auto* combo = W<QComboBox>("comboKodovani");
            EXPECT_EQ(combo->currentIndex(), stored);
            combo->setCurrentIndex(chosen);
            Close();
            EXPECT_EQ(w.program.Settings().SourceEncoding, chosen) << int{stored};
        }
    }
    // The items follow the interface language.
    w.program.Model().SetSourceEncoding(seUtf8);
    auto* languages = W<QListWidget>("listJazyky");
    form().show();
    languages->setCurrentItem(languages->findItems("english.lng", Qt::MatchExactly).value(0));
    Close();
    // The list is in the new language after the OK above. Translating its items must not lose the
    // selection, hence the check of the index beside that of the text.
    form().show();
    EXPECT_EQ(W<QComboBox>("comboKodovani")->itemText(seAuto), "Automatic");
    EXPECT_EQ(W<QComboBox>("comboKodovani")->currentIndex(), seUtf8);
    EXPECT_EQ(W<QLabel>("labelKodovani")->text(), "Source file encoding");
    Close();
}

TEST_F(SettingsDialog, LineNumbersAndTabWidthAreShownAndStoredBack) {
    w.Start();
    // A stored width of 0 means that TABs are not replaced. Row {true, 3, false, 3, 0}: the dialog
    // opens ticked with 3, the box is unticked, the spin box still holds 3, and OK stores 0. Row
    // {false, 16, true, 1, 1} goes from one end of the range to the other.
    const struct {
        bool numbers;
        unsigned width;  // stored
        bool replace;    // the user's choice
        int chosen;      // the width the user sets
        unsigned result; // stored after OK
    } cases[] = {
        {false, 0, true, 4, 4},  {true, 8, true, 8, 8},   {true, 3, false, 3, 0},
        {false, 16, true, 1, 1}, {false, 0, false, 9, 0},
    };
    for (const auto& c : cases) {
        w.program.Model().SetLineNumbers(c.numbers);
        w.program.Model().SetTabWidth(c.width);
        form().show();
        auto* numbers = W<QCheckBox>("checkCislaRadku");
        auto* replace = W<QCheckBox>("checkTabulatory");
        auto* width = W<QSpinBox>("spinSirkaTabulatoru");
        EXPECT_EQ(numbers->isChecked(), c.numbers);
        // The box has no setting of its own; it is derived from the width, ticked for any value
        // but 0.
        EXPECT_EQ(replace->isChecked(), c.width != 0);
        // A width is offered only for TABs that are replaced, and only from 1 to 16.
        EXPECT_EQ(width->isEnabled(), c.width != 0);
        // With a stored 0 the spin box shows a number that has no meaning yet, so it is left
        // unchecked.
        if (c.width != 0) {
            EXPECT_EQ(width->value(), static_cast<int>(c.width));
        }
        EXPECT_EQ(width->minimum(), 1);
        EXPECT_EQ(width->maximum(), 16);
        // Set to the opposite of what is stored, so each row proves that a change of this box is
        // stored too.
        numbers->setChecked(!c.numbers);
        replace->setChecked(c.replace);
        // The spin box follows the tick at once, without waiting for OK.
        EXPECT_EQ(width->isEnabled(), c.replace);
        width->setValue(c.chosen);
        Close();
        EXPECT_EQ(w.program.Settings().LineNumbers, !c.numbers);
        EXPECT_EQ(w.program.Settings().TabWidth, c.result) << c.width << " " << c.chosen;
    }
    // Cancel takes the changes back.
    w.program.Model().SetLineNumbers(false);
    w.program.Model().SetTabWidth(0);
    form().show();
    W<QCheckBox>("checkCislaRadku")->setChecked(true);
    // Ticking the box alone would store a width other than 0, so the 0 after reject() shows that
    // it was discarded.
    W<QCheckBox>("checkTabulatory")->setChecked(true);
    form().reject();
    EXPECT_FALSE(w.program.Settings().LineNumbers);
    EXPECT_EQ(w.program.Settings().TabWidth, 0u);
}

TEST_F(SettingsDialog, EditsOfTwoCategoriesBothReachTheFile) {
    Open();
    // Starts from the file and repeats each edit by hand, so `expected` is worked out without the
    // dialog.
    THTMLStyles expected = Load("Normal");
    ChooseCategory(hiComment);
    // Inverts the stored value, so this is a real edit whatever the shipped style contains.
    W<QToolButton>("buttonStyleI")->setChecked(!expected[hiComment].FontStyleI);
    expected[hiComment].FontStyleI = !expected[hiComment].FontStyleI;
    ChooseCategory(hiKeyword);
    W<QLineEdit>("editFontName")->setText("Courier New");
    expected[hiKeyword].FontName = "Courier New";
    // A category that has been shown takes "solid" where its border style was empty. Normal text
    // belongs to the list although the test does not choose it, because the dialog opens on it.
    for (const THighlightItem shown : {hiNormalText, hiComment, hiKeyword})
        if (expected[shown].BorderStyle.empty()) expected[shown].BorderStyle = "solid";
    // Worked out before Close, while the file still has the content that the save starts from.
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
    // The dialog opened on normal text and then showed strings, so these two may gain "solid"; the
    // other categories must reach the file unchanged.
    for (const THighlightItem shown : {hiNormalText, hiString})
        if (normal[shown].BorderStyle.empty()) normal[shown].BorderStyle = "solid";
    // Needed before the switch, which is what saves Normal.
    const std::string bytes = Expected("Normal", normal);
    const THTMLStyles dark = Load("Dark");

    ChooseStyle("Dark");
    EXPECT_EQ(ReadFile(StyleFile("Normal")), bytes);
    EXPECT_EQ(w.program.Settings().StyleName, "Dark");
    EXPECT_EQ(form().EditedCategory(), hiString); // the editor stays on its category
    // Style values are CP1250 bytes and the controls hold Unicode, hence the conversion. The field
    // must show Dark's width, not the 3 just typed for Normal.
    EXPECT_EQ(W<QLineEdit>("editBorderSize")->text(), FromCp1250(dark[hiString].BorderSize));
    EXPECT_EQ(W<TColorSelector>("colorFontColor")->Color(), dark[hiString].FontColor);
}

TEST_F(SettingsDialog, NewStyleCopiesTheUnsavedEditsAndLeavesTheOldFileAlone) {
    Open();
    // The 9 typed below belongs to the new style alone; the file of the style it was copied from
    // must keep these bytes.
    const std::string normalBefore = ReadFile(StyleFile("Normal"));
    THTMLStyles expected = Load("Normal");
    W<QLineEdit>("editFontSize")->setText("9");
    expected[hiNormalText].FontSize = "9";
    // Normal text was on show, so its border style is "solid" by the time it is copied.
    expected[hiNormalText].BorderStyle = "solid";

    w.dialogs.AnswerInput(QString("Night"));
    PressStyleButton("buttonNovyStyl");
    const auto asked = w.dialogs.CallsOf(gt::DialogCall::Input);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].Title, "Nový styl");
    EXPECT_EQ(asked[0].Prompt, "Zadejte jméno nového stylu");
    // The prompt for a new style starts empty, while the one for renaming offers the current name.
    EXPECT_EQ(asked[0].Text, "");
    // Night.ini exists by now, so Expected saves over its content. The bytes match only if saving
    // these values once more would change nothing.
    EXPECT_EQ(ReadFile(StyleFile("Night")), Expected("Night", expected));
    EXPECT_EQ(ReadFile(StyleFile("Normal")), normalBefore);
    EXPECT_EQ(w.program.Settings().StyleName, "Night");
    auto* combo = W<QComboBox>("comboStyl");
    EXPECT_EQ(combo->currentText(), "Night");
    QStringList names;
    // The new name stands in its alphabetical place, between Midnight and Normal, not at the end.
    for (int i = 0; i < combo->count(); ++i)
        names << combo->itemText(i);
    EXPECT_EQ(names, QStringList({"ClassicBlue", "Dark", "Daylight", "Midnight", "Night", "Normal",
                                  "Print"}));
}

TEST_F(SettingsDialog, NamesThatExistOrCannotNameAFileAreRefused) {
    const QString exists = FromCp1250(MessageText(Msg::StyleExists));
    const QString invalid = FromCp1250(MessageText(Msg::StyleNameInvalid));
    const QString dot = FromCp1250(MessageText(Msg::StyleNameDot));
    const QString unmappable = FromCp1250(MessageText(Msg::StyleNameUnmappable));
    // The limit depends on the program's folder, so it is asked for here and put into the message
    // instead of being written as a fixed number.
    const QString tooLong = FromCp1250(FormatMessageArg(
        MessageText(Msg::StyleNameTooLong), 'd', std::to_string(MaxStyleFileNameBytes(w.Dir()))));
    // Fewer characters than the limit, more bytes in UTF-8.
    const std::string longName(MaxStyleFileNameBytes(w.Dir()) - 20, 'n');
    // The cases also fix which message wins. "../Normal" has both a slash and dots and is reported
    // as invalid, so the slash counts first; a name with a dot anywhere, as in "v1.2", gets the
    // dot message. An existing name is recognised whatever its case, though the file system may
    // tell "dark" from "Dark". The letter λ has no place in CP1250.
    const struct {
        const char* button;
        const char* selected;
        QString answer;
        QString message;
    } cases[] = {
        {"buttonNovyStyl", "Normal", "dark", exists},
        {"buttonNovyStyl", "Normal", "", invalid},
        {"buttonNovyStyl", "Normal", "a/b", invalid},
        {"buttonNovyStyl", "Normal", ".", dot},
        {"buttonNovyStyl", "Normal", "..", dot},
        {"buttonNovyStyl", "Normal", ".hidden", dot},
        {"buttonNovyStyl", "Normal", "v1.2", dot},
        {"buttonNovyStyl", "Normal", QString::fromStdString(longName) + gt::U("ůůůůůůůůůůůůůů"),
         tooLong},
        {"buttonNovyStyl", "Normal", gt::U("λ"), unmappable},
        {"buttonPrejmenovatStyl", "Dark", "NORMAL", exists},
        {"buttonPrejmenovatStyl", "Normal", "NORMAL", exists}, // case alone
        {"buttonPrejmenovatStyl", "Normal", "", invalid},
        {"buttonPrejmenovatStyl", "Normal", "../Normal", invalid},
        {"buttonPrejmenovatStyl", "Normal", "..", dot},
        {"buttonPrejmenovatStyl", "Normal", ".Normal", dot},
        {"buttonPrejmenovatStyl", "Dark", QString(300, u'x'), tooLong},
        {"buttonPrejmenovatStyl", "Dark", gt::U("Tmavý λ"), unmappable},
    };
    Open();
    const std::string before = ListFolder(w.Dir() + "styles");
    auto* combo = W<QComboBox>("comboStyl");
    const int count = combo->count();
    for (const auto& c : cases) {
        // A change of style can save the one being left, so the bytes of the selected file are
        // read after it.
        ChooseStyle(c.selected);
        const std::string selectedBytes = ReadFile(StyleFile(c.selected));
        // Drops the previous case's message; the check below expects exactly one.
        w.dialogs.Calls.clear();
        w.dialogs.AnswerInput(c.answer);
        PressStyleButton(c.button);
        const std::string answer = c.answer.toStdString();
        EXPECT_EQ(w.dialogs.Messages(), QStringList{c.message}) << c.button << " " << answer;
        EXPECT_EQ(ListFolder(w.Dir() + "styles"), before) << answer;
        EXPECT_EQ(ReadFile(StyleFile(c.selected)), selectedBytes) << answer;
        // After a refusal the style in force must still be the selected one, or the next save
        // would go to a wrong file.
        EXPECT_EQ(w.program.Settings().StyleName, c.selected);
        // The chooser keeps no refused name.
        EXPECT_EQ(combo->currentText(), c.selected);
        EXPECT_EQ(combo->count(), count) << answer;
    }
}

// A style name with letters beyond ASCII names its file in UTF-8, which both programs find.
TEST_F(SettingsDialog, StyleNamesAreUtf8FileNamesForBothPrograms) {
    const QString mine = gt::U("Můj styl");
    // The same name has three forms in this test: Unicode in the controls, UTF-8 in the file name,
    // and CP1250 in the settings, where ů is the single byte F9.
    const std::string file = w.Dir() + "styles/M\xC5\xAFj styl.ini";
    w.Start();
    // Set up before the click, because the click opens a modal dialog and does not return until
    // that is closed.
    gt::CloseNextModal([&](QDialog&) {
        w.dialogs.AnswerInput(mine);
        PressStyleButton("buttonNovyStyl");
        W<QLineEdit>("editFontName")->setText("Courier New");
    });
    w.MainUi().buttonUpravStyl->click();
    EXPECT_TRUE(w.dialogs.Messages().isEmpty()) << w.dialogs.Messages().join('\n').toStdString();
    EXPECT_TRUE(fs::exists(file));
    EXPECT_EQ(w.program.Settings().StyleName, "M\xF9j styl");
    // The chooser of the main window must have taken over the new style once the dialog is closed.
    EXPECT_EQ(w.MainUi().comboStyl->currentText(), mine);
    EXPECT_EQ(Load("M\xF9j styl")[hiNormalText].FontName, "Courier New");

    // Renamed and deleted by its name.
    form().show();
    w.dialogs.AnswerInput(gt::U("Tmavý"));
    PressStyleButton("buttonPrejmenovatStyl");
    EXPECT_FALSE(fs::exists(file));
    EXPECT_TRUE(fs::exists(w.Dir() + "styles/Tmav\xC3\xBD.ini"));
    Close();
    EXPECT_EQ(w.program.Settings().StyleName, "Tmav\xFD");

    // kavro -STYLE: and kavro-cli -STYLE: take the name as typed in a UTF-8 terminal.
    gt::TestWindows other({"-STYLE:Tmav\xC3\xBD"});
    // The second program has a folder of its own, so the style is copied there before Start looks
    // for it.
    fs::copy_file(w.Dir() + "styles/Tmav\xC3\xBD.ini", other.Dir() + "styles/Tmav\xC3\xBD.ini");
    other.Start();
    EXPECT_EQ(other.MainUi().comboStyl->currentText(), gt::U("Tmavý"));
    EXPECT_EQ(other.program.Settings().StyleName, "Tmav\xFD");
    // Load reads the folder of `w`, not of `other`: the font set before the rename is still in the
    // renamed file.
    EXPECT_EQ(Load("Tmav\xFD")[hiNormalText].FontName, "Courier New");

    form().show();
    w.dialogs.AnswerYesNo(true);
    PressStyleButton("buttonSmazatStyl");
    Close();
    EXPECT_FALSE(fs::exists(w.Dir() + "styles/Tmav\xC3\xBD.ini"));
}

// An error that names a style file reads alike in the main window and in the settings dialog.
TEST_F(SettingsDialog, AnErrorNamingAStyleFileReadsAlikeInBothWindows) {
    // The value is CP1250. The literal is split after \x9A because "e" and "d" are hexadecimal
    // digits too and would otherwise become part of the escape.
    kavro::testing::WriteFile(w.Dir() + "styles/Tmav\xC3\xBD.ini",
                              "[Komentar]\r\nFont.Color=\x9A"
                              "ed\xE1\r\n"); // šedá
    const QString error = gt::U("'šedá' is not a valid integer value (") +
                          QString::fromStdString(w.Dir()) +
                          gt::U("styles/Tmavý.ini, [Komentar] Font.Color)");
    w.folder.Write("src/a.pas", "begin end.\r\n");
    Open("Tmav\xFD");
    // Both the value and the file name must be readable here: the first comes from CP1250 bytes,
    // the second is a UTF-8 path.
    EXPECT_EQ(w.dialogs.Messages(), QStringList{error});
    Close();
    // Forgets the dialog's message, so the two counted below both come from the conversion: the
    // style's error and the final message.
    w.dialogs.Calls.clear();
    w.MainUi().editPASsoubor->setText(QString::fromStdString(w.Dir() + "src/a.pas"));
    w.MainUi().bottonKonvertovat->click();
    // The final message comes last, whichever thread the conversion runs on.
    for (int i = 0; i < 500 && w.dialogs.Messages().size() < 2; ++i) {
        // Results from another thread arrive through the event loop, so it has to be run while
        // waiting. The loop gives up after 500 rounds of 10 ms, at least five seconds, and the
        // ASSERT then shows what did arrive.
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
    ASSERT_EQ(w.dialogs.Messages().size(), 2) << w.dialogs.Messages().join('\n').toStdString();
    // The conversion reports the same text and adds the source file in brackets.
    EXPECT_EQ(w.dialogs.Messages()[0],
              error + " (" + QString::fromStdString(w.Dir() + "src/a.pas") + ")");
}

TEST_F(SettingsDialog, RenameMovesTheFileAndTheNextSaveGoesThere) {
    Open();
    ChooseStyle("Dark");
    const std::string dark = ReadFile(StyleFile("Dark"));
    // An edit that is still unsaved when the style is renamed; the rename must neither write it
    // nor lose it.
    W<QLineEdit>("editFontSize")->setText("21");
    w.dialogs.AnswerInput(QString("Night"));
    PressStyleButton("buttonPrejmenovatStyl");
    EXPECT_EQ(w.dialogs.CallsOf(gt::DialogCall::Input).at(0).Text, "Dark");
    EXPECT_FALSE(fs::exists(StyleFile("Dark")));
    EXPECT_EQ(ReadFile(StyleFile("Night")), dark); // nothing saved yet
    EXPECT_EQ(w.program.Settings().StyleName, "Night");
    EXPECT_EQ(W<QComboBox>("comboStyl")->currentText(), "Night");
    EXPECT_EQ(W<QLineEdit>("editFontSize")->text(), "21");
    Close();
    // The save follows the new name. Had the dialog kept the old one, Dark.ini would have come
    // back and Night.ini would lack the 21.
    EXPECT_EQ(Load("Night")[hiNormalText].FontSize, "21");

    // A file that cannot be renamed: the error, and nothing else changes.
    form().show();
    ChooseStyle("Print");
    // Removed after the style was chosen, so the dialog still lists Print and the rename fails at
    // the file itself.
    fs::remove(StyleFile("Print"));
    w.dialogs.Calls.clear();
    w.dialogs.AnswerInput(QString("Paper"));
    PressStyleButton("buttonPrejmenovatStyl");
    ASSERT_EQ(w.dialogs.Messages().size(), 1);
    EXPECT_TRUE(w.dialogs.Messages()[0].startsWith("Unable to rename "))
        << w.dialogs.Messages()[0].toStdString();
    // The chooser and the settings change only after a rename that worked; otherwise they would
    // name Paper, which has no file.
    EXPECT_EQ(W<QComboBox>("comboStyl")->currentText(), "Print");
    EXPECT_EQ(w.program.Settings().StyleName, "Print");
    EXPECT_FALSE(fs::exists(StyleFile("Paper")));
}

TEST_F(SettingsDialog, DeletingTheOnlyStyleLeavesDefaultsForTheNextNewStyle) {
    // Done before the start, so the chooser is filled from the single file that is left.
    KeepStyles({"Dark"});
    Open("Dark");
    ASSERT_EQ(W<QComboBox>("comboStyl")->count(), 1);
    // The answer "No" comes first, to show that the click alone deletes nothing.
    w.dialogs.AnswerYesNo(false);
    PressStyleButton("buttonSmazatStyl");
    EXPECT_TRUE(fs::exists(StyleFile("Dark")));

    W<QLineEdit>("editFontSize")->setText("30"); // dropped with the style
    // Forgets the first question, so that at(0) below is the one answered with "Yes".
    w.dialogs.Calls.clear();
    w.dialogs.AnswerYesNo(true);
    PressStyleButton("buttonSmazatStyl");
    EXPECT_EQ(w.dialogs.CallsOf(gt::DialogCall::YesNo).at(0).Text,
              "Opravdu chcete smazat tento styl ?");
    EXPECT_EQ(ListFolder(w.Dir() + "styles"), "");
    EXPECT_EQ(W<QComboBox>("comboStyl")->count(), 0);
    // With no style left, the name is empty, not that of the deleted file.
    EXPECT_EQ(w.program.Settings().StyleName, "");
    THTMLStyles defaults{};
    // There is no style of this name, so LoadStyle gives the defaults, which the dialog must now
    // hold in place of Dark's values and the dropped 30.
    LoadStyle(w.Dir(), "Missing", defaults);
    EXPECT_EQ(w.Nastaveni().CurrentStyle(), defaults);

    w.dialogs.AnswerInput(QString("Fresh"));
    PressStyleButton("buttonNovyStyl");
    defaults[hiNormalText].BorderStyle = "solid";
    // A new style made with nothing chosen starts from the defaults, plus the "solid" that the
    // shown category takes.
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
        // Unticked and set to black first, so that the pick of red is a change and the tick can
        // come from nothing else.
        W<QCheckBox>(p.box)->setChecked(false);
        selector->SetColor(0);
        selector->click();
        selector->Palette()->findChild<QToolButton*>("clRed")->click();
        EXPECT_TRUE(W<QCheckBox>(p.box)->isChecked()) << p.selector;
        W<QCheckBox>(p.box)->setChecked(false);
        // Setting a colour from code happens whenever a category is loaded. If it ticked the box,
        // a stored colour that is not in use would be switched on just by being shown.
        selector->SetColor(0x123456); // set by the program: no tick
        EXPECT_FALSE(W<QCheckBox>(p.box)->isChecked()) << p.selector;
        // "Other..." goes through the colour dialog.
        w.dialogs.AnswerColor(QColor(1, 2, 3));
        selector->ShowPalette();
        selector->Palette()->findChild<QPushButton*>("buttonOther")->click();
        // Red is the lowest byte: QColor(1, 2, 3) has red 1, green 2 and blue 3, which gives
        // 0x030201.
        EXPECT_EQ(selector->Color(), 0x030201);
        EXPECT_TRUE(W<QCheckBox>(p.box)->isChecked()) << p.selector;
    }
    // Another category shows its stored boxes whatever the selectors showed.
    const THTMLStyles normal = Load("Normal");
    // The three boxes were left ticked for normal text. Keywords were not edited, so the values in
    // the file are still the right ones to compare with.
    ChooseCategory(hiKeyword);
    EXPECT_EQ(W<QCheckBox>("checkFontColor")->isChecked(), normal[hiKeyword].FontUseColor);
    EXPECT_EQ(W<QCheckBox>("checkBackColor")->isChecked(), normal[hiKeyword].BackgroundUseColor);
    EXPECT_EQ(W<QCheckBox>("checkBorderColor")->isChecked(), normal[hiKeyword].BorderUseColor);
    Close();
    // The colours picked for normal text must have survived the change of category and reached the
    // file on OK.
    const THTMLStyle saved = Load("Normal")[hiNormalText];
    EXPECT_EQ(saved.FontColor, 0x030201);
    EXPECT_TRUE(saved.FontUseColor && saved.BackgroundUseColor && saved.BorderUseColor);
}

TEST_F(SettingsDialog, BorderStyleMatchedWithoutCaseElseSolid) {
    // Four sections for four outcomes: empty and shown, known in another case, unknown, and empty
    // but not shown.
    kavro::testing::WriteFile(StyleFile("Odd"), "[Normalni text]\r\nBorder.Style=\r\n"
                                                "[Komentar]\r\nBorder.Style=DASHED\r\n"
                                                // a CSS word the dialog does not offer
                                                "[Retezec]\r\nBorder.Style=hidden\r\n"
                                                "[Cislice]\r\nBorder.Style=\r\n");
    Open("Odd");
    EXPECT_EQ(W<QComboBox>("comboBorderStyle")->currentText(), "solid");
    ChooseCategory(hiComment);
    // DASHED is matched with the entry "dashed", and the spelling of that entry is what gets
    // saved.
    EXPECT_EQ(W<QComboBox>("comboBorderStyle")->currentText(), "dashed");
    ChooseCategory(hiString);
    EXPECT_EQ(W<QComboBox>("comboBorderStyle")->currentText(), "solid");
    Close();
    const THTMLStyles saved = Load("Odd");
    EXPECT_EQ(saved[hiNormalText].BorderStyle, "solid");
    EXPECT_EQ(saved[hiComment].BorderStyle, "dashed");
    // The unknown word is lost on saving, because the category was shown and the dialog could only
    // offer "solid" for it.
    EXPECT_EQ(saved[hiString].BorderStyle, "solid");
    EXPECT_EQ(saved[hiNumber].BorderStyle, ""); // never shown
}

TEST_F(SettingsDialog, ReadOnlyModeWritesNoStyle) {
    // A program of its own, started with the option; the fixture's `w` is not started here.
    gt::TestWindows ro({"-READONLY"});
    ro.Start();
    TNastaveniForm& f = ro.Nastaveni();
    const std::string styles = ro.Dir() + "styles/";
    const std::string before = ListFolder(styles) + ReadFile(styles + "Normal.ini");
    f.show();
    for (const char* name : {"buttonNovyStyl", "buttonPrejmenovatStyl", "buttonSmazatStyl"}) {
        auto* button = f.findChild<QToolButton*>(name);
        EXPECT_FALSE(button->isEnabled()) << name;
        // Both kinds of answer are queued, so a button that did act would get its name or its
        // "Yes", change the folder and fail the test.
        ro.dialogs.AnswerInput(QString("Other"));
        ro.dialogs.AnswerYesNo(true);
        // Called directly, since click() does nothing on a disabled button: the action itself must
        // refuse as well.
        f.StylAkce(button);
    }
    f.findChild<QLineEdit*>("editFontSize")->setText("40");
    auto* combo = f.findChild<QComboBox*>("comboStyl");
    combo->setCurrentIndex(combo->findText("Dark"));
    // Choosing another style normally saves the one being left, and so does OK for the current
    // one. With the size edited, both paths are tried.
    emit combo->activated(combo->currentIndex());
    f.findChild<QPushButton*>("BitBtn1")->click();
    EXPECT_EQ(ListFolder(styles) + ReadFile(styles + "Normal.ini"), before);
    // Not even a message: the edits are dropped without a question or an error.
    EXPECT_TRUE(ro.dialogs.Calls.empty());
}

// An installed program keeps kavro.ini in the user's configuration folder and the styles in the
// user's data folder: every style the dialog writes, renames or deletes is there, and neither the
// program folder nor the configuration folder gets a style.
TEST_F(SettingsDialog, AnInstalledProgramKeepsTheStylesInTheUsersDataFolder) {
    TempDir home;
    // This file in the program's folder is what makes the program count as installed, so it has to
    // be there before the start.
    w.folder.Write(InstalledMarker);
    // The user's folders are replaced by temporary ones before Open, which keeps the test away
    // from the real home folder.
    w.program.StartUp().UserFolders = {home.Path(), home / "config", home / "data"};
    const std::string shipped = w.Dir() + "styles/";
    const std::string styles = home / "data/kavro/styles/";
    const std::string before = ListFolder(shipped) + ReadFile(shipped + "Normal.ini");
    Open();
    ASSERT_EQ(w.program.Files().StylesDir(), styles);
    // The two folders must differ here, or the last check could not tell a style written beside
    // the settings from one written to the data folder.
    ASSERT_NE(w.program.Files().SettingsDir, w.program.Files().DataDir);
    EXPECT_EQ(W<QComboBox>("comboStyl")->count(), 6);
    // Load reads the program's folder; this one reads the user's, where the edited styles are
    // expected.
    const auto user = [&](const std::string& name) {
        THTMLStyles style{};
        LoadStyle(home / "data/kavro/", name, style);
        return style;
    };

    W<QLineEdit>("editFontSize")->setText("17"); // saved when the dialog leaves the style
    ChooseStyle("Dark");
    // The edited copy is the user's; the shipped Normal.ini is compared at the end and must not
    // have the 17.
    EXPECT_EQ(user("Normal")[hiNormalText].FontSize, "17");
    w.dialogs.AnswerInput(QString("Night"));
    PressStyleButton("buttonNovyStyl");
    EXPECT_TRUE(fs::exists(styles + "Night.ini"));
    w.dialogs.AnswerInput(QString("Moon"));
    PressStyleButton("buttonPrejmenovatStyl");
    EXPECT_EQ(
        ListFolder(styles),
        "ClassicBlue.ini\nDark.ini\nDaylight.ini\nMidnight.ini\nMoon.ini\nNormal.ini\nPrint.ini\n");
    ChooseStyle("Print");
    w.dialogs.AnswerYesNo(true);
    // The style chosen after the deletion is not fixed by the test: the check of the font asks the
    // settings for its name.
    PressStyleButton("buttonSmazatStyl");
    W<QLineEdit>("editFontName")->setText("Courier New");
    Close();
    EXPECT_TRUE(w.dialogs.Messages().isEmpty()) << w.dialogs.Messages().join('\n').toStdString();
    EXPECT_EQ(ListFolder(styles),
              "ClassicBlue.ini\nDark.ini\nDaylight.ini\nMidnight.ini\nMoon.ini\nNormal.ini\n");
    EXPECT_EQ(user(w.program.Settings().StyleName)[hiNormalText].FontName, "Courier New");
    // Writing, renaming and deleting have all happened by now, Print among them, yet the shipped
    // folder still has its files and Normal.ini its bytes.
    EXPECT_EQ(ListFolder(shipped) + ReadFile(shipped + "Normal.ini"), before);
    EXPECT_FALSE(fs::exists(home / "config/kavro/styles"));
}

namespace {

/// A temporary system-scope settings folder and an editor folder with a fake editor that
/// records its arguments.
class LanguageButtons : public SettingsDialog {
protected:
    // setPath does not affect QSettings objects that already exist, so the path is redirected
    // before the first one is made and before the program starts.
    LanguageButtons() {
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope,
                           QString::fromStdString(settingsDir.Path()));
        // The script writes the number of arguments and then each argument, all ended by "|". It
        // writes to a temporary name and renames it, so whoever waits for the .args file finds it
        // complete.
        editorDir.Write("vosket", "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > \"$0.args.tmp\"\n"
                                  "mv \"$0.args.tmp\" \"$0.args\"\n");
        fs::permissions(editorDir / "vosket", fs::perms::owner_all);
        // The list of programs already has a foreign entry, so the tests can see that it is kept.
        list = editorDir.Write("programs.ini", "Other 1.0 = /o/other.lnd;/o/other\r\n");
        // The system-wide value "Path" is where the program looks for the editor's folder. The
        // temporary QSettings object writes it out when it is destroyed, at the end of this
        // statement.
        QSettings(QSettings::SystemScope, "Dovrane", "Vosket")
            .setValue("Path", QString::fromStdString(editorDir.Dir()));
    }
    ~LanguageButtons() override {
        // The path is shared by the whole process, so it is put back to the usual Unix folder for
        // the tests that follow.
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, "/etc/xdg");
    }
    // These are starts recorded by the scripted dialogs; no process runs for them.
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
    // "New" opens the template whatever row is selected. "Edit" opens the selected file, here row
    // 1, and falls back to the template when the row is -1.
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
    // Four presses have left a single new line, after the foreign one. It joins the program's
    // name, the template and the path of the running executable.
    EXPECT_EQ(ReadFile(list), "Other 1.0 = /o/other.lnd;/o/other\r\nKavro 2.5 = " + w.Dir() +
                                  "jazyky/kavro25.lnd;" +
                                  QCoreApplication::applicationFilePath().toStdString() + "\r\n");
    EXPECT_TRUE(w.dialogs.Messages().isEmpty());

    // The real start hands the fake editor exactly one argument.
    ASSERT_TRUE(QtDialogs().StartDetached(QString::fromStdString(editorDir / "vosket"),
                                          {QStringLiteral("/a path/with \"quotes\".lnd")}));
    // A detached process cannot be waited for, so the file is polled, up to 200 times 25 ms, about
    // five seconds.
    for (int i = 0; i < 200 && !fs::exists(editorDir / "vosket.args"); ++i)
        QThread::msleep(25);
    // One argument, then the path unchanged: printf repeats its format for each value, first the
    // count and then the path.
    EXPECT_EQ(ReadFile(editorDir / "vosket.args"), "1|/a path/with \"quotes\".lnd|");
}

TEST_F(LanguageButtons, MissingEditorShowsTheMessageAndForgetsTheFolder) {
    // The folder and its setting remain, and only the program in it is gone.
    fs::remove(editorDir / "vosket");
    Open();
    W<QPushButton>("buttonNovy")->click();
    EXPECT_EQ(w.dialogs.Messages(), QStringList{FromCp1250(w.program.Translator()->TranslateText(
                                        MessageText(Msg::EditorMissing)))});
    EXPECT_TRUE(Starts().empty());
    // Once the editor proves missing, the stored folder is removed from the settings, so it is not
    // tried again.
    EXPECT_FALSE(QSettings(QSettings::SystemScope, "Dovrane", "Vosket").contains("Path"));
    // The missing editor is noticed before anything is registered, so the list keeps its one line.
    EXPECT_EQ(ReadFile(list), "Other 1.0 = /o/other.lnd;/o/other\r\n");
}

TEST_F(LanguageButtons, MissingProgramListIsShownAndStartsNothing) {
    fs::remove(list);
    // The editor itself is present here; the missing list alone is enough to stop the start.
    Open();
    W<QPushButton>("buttonNovy")->click();
    EXPECT_EQ(w.dialogs.Messages(), QStringList{QString::fromStdString("File not found: " + list)});
    EXPECT_TRUE(Starts().empty());
    // The list belongs to the editor, so the program reports that it is missing and does not
    // create one.
    EXPECT_FALSE(fs::exists(list));
}

// Print rules: shown from the settings and stored back; with an inline method the dialog says
// that such rules need the class method, and offers to switch to it.
TEST_F(SettingsDialog, PrintRulesAndTheNoteOfTheInlineMethods) {
    w.Start();
    w.program.Model().SetPrintRules(true);
    // An inline method together with print rules is the combination that calls for the note.
    w.program.Model().SetHighlightMethod(hmCssStyle);
    form().show();
    auto* check = W<QCheckBox>("checkTisk");
    auto* note = W<QLabel>("labelMediaPoznamka");
    auto* use = W<QPushButton>("buttonPouzitTridy");
    EXPECT_TRUE(check->isChecked());
    EXPECT_TRUE(note->isVisible());
    EXPECT_TRUE(use->isVisible());
    // The button changes the method in the dialog, which removes the cause of the note, so both go
    // away at once.
    use->click();
    EXPECT_TRUE(W<QRadioButton>("radioSynCSSclass")->isChecked());
    EXPECT_FALSE(note->isVisible());
    // Without print rules and without a partner, an inline method needs no note.
    check->click();
    // HTML tags are inline as well, but with print rules off there is nothing that the method
    // could lose.
    W<QRadioButton>("radioSynHTML")->click();
    EXPECT_FALSE(note->isVisible());
    check->click();
    // The note follows the box as well as the method: the same method needs it again once print
    // rules are on.
    EXPECT_TRUE(note->isVisible());
    Close();
    EXPECT_TRUE(w.program.Settings().PrintRules);
    // The note is a hint, not a bar: OK stores the combination as the user left it.
    EXPECT_EQ(w.program.Settings().HighlightMethod, hmHtmlTags);
    form().show();
    check->click();
    Close();
    EXPECT_FALSE(w.program.Settings().PrintRules);
}

// The partner chooser offers every other style; the choice reaches the style file when the
// style is saved, and a partner that is not among the styles is said and kept.
TEST_F(SettingsDialog, TheDarkPartnerIsChosenFromTheOtherStyles) {
    Open("Normal");
    auto* combo = W<QComboBox>("comboPartner");
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    EXPECT_EQ(items, QStringList({"(žádný)", "ClassicBlue", "Dark", "Daylight", "Midnight",
                                  "Print"})); // not Normal itself
    EXPECT_EQ(combo->currentIndex(), 0);
    const THTMLStyles before = Load("Normal");
    // As with the style chooser, activated is sent by hand so that the choice counts as the
    // user's.
    combo->setCurrentIndex(combo->findText("Dark"));
    emit combo->activated(combo->currentIndex());
    // With an inline method, both tabs say the partner needs the class method, and offer it.
    EXPECT_TRUE(W<QLabel>("labelPartnerPoznamka")->isHidden());
    W<QRadioButton>("radioSynCSS")->click();
    // isHidden looks at the label's own flag. isVisible would also be false for a label on a tab
    // that is not in front, and the two notes are on different tabs.
    EXPECT_FALSE(W<QLabel>("labelMediaPoznamka")->isHidden());
    EXPECT_FALSE(W<QLabel>("labelPartnerPoznamka")->isHidden());
    W<QPushButton>("buttonPartnerTridy")->click();
    EXPECT_TRUE(W<QRadioButton>("radioSynCSSclass")->isChecked());
    EXPECT_TRUE(W<QLabel>("labelPartnerPoznamka")->isHidden());
    Close();
    std::string partner;
    THTMLStyles style{};
    // The partner belongs to the file, not to a category, so LoadStyle hands it out through a
    // separate optional argument.
    LoadStyle(w.Dir(), "Normal", style, &partner);
    EXPECT_EQ(partner, "Dark");
    // The categories are as they were (the shown one takes "solid" as its border style).
    for (const THighlightItem item : {hiKeyword, hiComment, hiString, hiNumber, hiAssembler})
        EXPECT_EQ(style[item], before[item]) << item;

    // Daylight's partner is shown; choosing none writes it away.
    form().show();
    ChooseStyle("Daylight");
    EXPECT_EQ(combo->currentText(), "Midnight");
    // Entry 0 is "none"; it is stored as an empty partner.
    combo->setCurrentIndex(0);
    emit combo->activated(0);
    Close();
    LoadStyle(w.Dir(), "Daylight", style, &partner);
    EXPECT_EQ(partner, "");

    // A partner that is gone is said once the style is shown, and stays as it was.
    WriteFile(StyleFile("Print"), "[Styl]\r\nDark.Partner=Gone\r\n");
    w.dialogs.Calls.clear();
    form().show();
    ChooseStyle("Print");
    // The missing name is shown although no such style is offered. Falling back to entry 0 would
    // erase the partner at the next save.
    EXPECT_EQ(combo->currentText(), "Gone");
    ASSERT_EQ(w.dialogs.Messages().size(), 1);
    EXPECT_TRUE(w.dialogs.Messages()[0].contains("Gone")) << w.dialogs.Messages()[0].toStdString();
    Close();
    // OK has saved the style since, and the partner that could not be found is still in the file.
    LoadStyle(w.Dir(), "Print", style, &partner);
    EXPECT_EQ(partner, "Gone");
}

// The category list shows each category's contrast, marks the low ones in a way that reads
// without colour, and describes it to assistive tools; edits show at once.
TEST_F(SettingsDialog, TheCategoryListShowsTheContrastOfEachCategory) {
    WriteFile(StyleFile("Low"), "[Normalni text]\r\nFont.Color=$00777777\r\n"
                                "[Komentar]\r\nFont.Color=clWindowText\r\n");
    Open("Low");
    // Lets pending events run, so that the list has its contrast values before they are read.
    QCoreApplication::processEvents();
    auto* list = W<QListWidget>("listStyles");
    // The ratio is kept in an item role of its own, apart from the category's name.
    const auto ratio = [&](int row) {
        return list->item(row)->data(Qt::UserRole + 1).toString().toStdString();
    };
    const auto description = [&](int row) {
        return list->item(row)->data(Qt::AccessibleDescriptionRole).toString().toStdString();
    };
    // The limit is tested on the exact ratio, not on the rounded one: 4.48 is shown as 4,5 but is
    // below 4.5, hence the mark.
    EXPECT_EQ(ratio(hiNormalText), "\u26A0 4,5:1"); // #777777 on white: 4.48
    EXPECT_EQ(description(hiNormalText), "kontrast 4,5:1, pod 4,5:1, špatně čitelné");
    // The file has no section for keywords, so their colour and their ratio are those of normal
    // text.
    EXPECT_EQ(ratio(hiKeyword), "\u26A0 4,5:1"); // takes the normal text's colour
    // A system colour is drawn from its low bytes, and the hint says so.
    EXPECT_EQ(ratio(hiComment), "20,8:1");
    EXPECT_EQ(description(hiComment), "kontrast 20,8:1");
    // The drawn colour is red 08 and nothing else, almost black, so the ratio is 20,8 and not the
    // 21 of pure black on white.
    EXPECT_NE(list->item(hiComment)->toolTip().toStdString().find("#080000"), std::string::npos);

    // A darker normal text, as the user edits it, passes.
    ChooseCategory(hiNormalText);
    // Setting the colour from code does not count as an edit by itself, which is why a change of
    // the size follows.
    W<TColorSelector>("colorFontColor")->SetColor(0x333333);
    W<QLineEdit>("editFontSize")->setText("1"); // any edit redraws
    QCoreApplication::processEvents();
    EXPECT_EQ(ratio(hiNormalText), "12,6:1");
    // Keywords take their colour from normal text, so the edit of one category must renew the
    // other's row too.
    EXPECT_EQ(description(hiKeyword), "kontrast 12,6:1");
}
