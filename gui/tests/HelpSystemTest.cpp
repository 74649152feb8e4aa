// The help of the desktop program: F1 on each window shows its page of kavro.chm in the
// interface's language, the file is found beside the program from any folder, and a help engine
// that cannot be loaded is reported once.
#include "gui/HelpSystem.h"
#include "TestWindows.h"
#include "ui_AboutForm.h"
#include "ui_MainForm.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QTreeWidget>
#include <filesystem>
#include <gtest/gtest.h>

using namespace kavro;
using namespace kavro::gui;
using namespace kavro::gui::testing;

namespace {

// Sends the key straight to `widget`, so neither focus nor an active window matters. Qt offers a
// key event that a widget ignores to its parent next, so a press on a control can still be
// answered further up.
void PressF1(QWidget* widget) {
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(widget, &f1);
}

// `here` is constructed before the constructor's body runs, so the program starts and the help is
// opened while the current directory is `elsewhere`; a lookup relative to the current directory
// would fail. `help` is built on `t.program` and so must go before `t`.
struct WithHelp {
    WithHelp() {
        // Goes into the program's own folder, not the current directory.
        std::filesystem::copy_file(KAVRO_BINARY_DIR "/kavro.chm", t.folder / "kavro.chm");
        t.Start();
        help = std::make_unique<THelpSystem>(t.program);
    }
    ~WithHelp() { help.reset(); }
    std::string Shown() {
        THelpWindow* window = help->Engine()->WindowOf(t.Dir() + "kavro.chm");
        return window != nullptr && window->isVisible() ? window->CurrentTopic() : "<none>";
    }
    TestWindows t;
    kavro::testing::TempDir elsewhere;
    kavro::testing::CurrentDir here{elsewhere.Path()};
    std::unique_ptr<THelpSystem> help;
};

TEST(HelpSystem, F1OnEachWindowShowsItsPageInTheInterfacesLanguage) {
    WithHelp w;
    ASSERT_TRUE(w.help->Loaded());
    QWidget* styleTab = w.t.Nastaveni().findChild<QWidget*>("tabStyl");
    QWidget* general = w.t.Nastaveni().findChild<QWidget*>("tabObecne");
    ASSERT_NE(styleTab, nullptr);
    ASSERT_NE(general, nullptr);
    // This button lies inside tabStyl, and its expected page is that of the styles, not that of
    // the settings in general.
    QWidget* styleControl = styleTab->findChild<QWidget*>("buttonNovyStyl");
    ASSERT_NE(styleControl, nullptr);
    struct Case {
        QWidget* Target;
        const char* Czech;
        const char* English;
    };
    // The same widget pointers serve both passes, so the windows must outlive the switch of
    // language.
    const Case cases[] = {
        {w.t.MainUi().editPASsoubor, "cz/hlavniokno.html", "en/hlavniokno.html"},
        {&w.t.Main(), "cz/hlavniokno.html", "en/hlavniokno.html"},
        {general, "cz/nastaveni.html", "en/nastaveni.html"},
        {styleControl, "cz/styly.html", "en/styly.html"},
        {w.t.About().Form().buttonOK, "cz/o_programu.html", "en/o_programu.html"},
    };
    for (const Case& c : cases) {
        PressF1(c.Target);
        EXPECT_EQ(w.Shown(), c.Czech) << c.Target->objectName().toStdString();
    }
    // Setting the file alone does not retranslate; Translate applies it to the windows.
    w.t.program.Translator()->SetLanguageFile(w.t.Dir() + "jazyky/english.lng");
    w.t.program.Translate();
    for (const Case& c : cases) {
        PressF1(c.Target);
        EXPECT_EQ(w.Shown(), c.English) << c.Target->objectName().toStdString();
    }
    EXPECT_TRUE(w.t.dialogs.Messages().isEmpty());
}

// A screen reader names the contents, the index field and list, and the page, in the interface's
// language, also after a switch of language.
TEST(HelpSystem, TheHelpWindowsPanesCarryNamesInTheInterfacesLanguage) {
    WithHelp w;
    // The press opens the help window, so it must come before WindowOf and the look at the panes.
    PressF1(&w.t.Main());
    THelpWindow* window = w.help->Engine()->WindowOf(w.t.Dir() + "kavro.chm");
    ASSERT_NE(window, nullptr);
    struct Case {
        QWidget* Pane;
        const char* Czech;
        const char* English;
    };
    const Case cases[] = {
        {window->ContentsTree(), "Obsah", "Contents"},
        {window->IndexEdit(), "Rejst\xC5\x99\xC3\xADk", "Index"},
        {window->IndexList(), "Hesla rejst\xC5\x99\xC3\xADku", "Index entries"},
        {window->Browser(),
         "Str\xC3\xA1nka n\xC3\xA1pov\xC4\x9B"
         "dy",
         "Help page"},
    };
    // Asks the accessibility interface, as a screen reader does; "<no node>" tells a missing
    // interface from an empty name.
    const auto name = [](QWidget* pane) {
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(pane);
        return node != nullptr ? node->text(QAccessible::Name) : QStringLiteral("<no node>");
    };
    for (const Case& c : cases)
        EXPECT_EQ(name(c.Pane), QString::fromUtf8(c.Czech)) << c.Pane->objectName().toStdString();
    w.t.program.Translator()->SetLanguageFile(w.t.Dir() + "jazyky/english.lng");
    w.t.program.Translate();
    // The pane pointers come from the first press, so this one must reuse the open window.
    PressF1(&w.t.Main());
    for (const Case& c : cases)
        EXPECT_EQ(name(c.Pane), QString::fromUtf8(c.English)) << c.Pane->objectName().toStdString();
}

TEST(HelpSystem, TheEndClosesEveryHelpWindow) {
    WithHelp w;
    PressF1(&w.t.Main());
    ASSERT_EQ(w.Shown(), "cz/hlavniokno.html");
    // A QPointer turns null when its object is destroyed, which tells deletion from mere hiding.
    QPointer<THelpWindow> window = w.help->Engine()->WindowOf(w.t.Dir() + "kavro.chm");
    w.help.reset();
    EXPECT_TRUE(window.isNull());
}

TEST(HelpSystem, AnEngineThatCannotBeLoadedIsReportedOnceAndF1DoesNothing) {
    TestWindows t;
    t.Start();
    // No library has this name, so loading fails in the constructor.
    THelpSystem help(t.program, "libkavro-no-such-engine.so.1");
    EXPECT_FALSE(help.Loaded());
    EXPECT_EQ(help.Engine(), nullptr);
    PressF1(&t.Main());
    // One call after both the constructor and F1: the key adds no second message. ASSERT, because
    // Calls[0] is read next.
    ASSERT_EQ(t.dialogs.Calls.size(), 1u);
    EXPECT_EQ(t.dialogs.Calls[0].What, DialogCall::Message);
    EXPECT_EQ(t.dialogs.Calls[0].Title, "Warning!");
    EXPECT_EQ(t.dialogs.Calls[0].Text,
              "Unable to view HTML help (*.chm). Install the chmlib library (package libchm1).");
}

} // namespace
