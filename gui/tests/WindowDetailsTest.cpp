// Details of the windows that make them look finished: the language list's columns, F1 on the
// page shown, read-only mode that shows, the target folder's picker and message boxes that fit
// the screen.
#include "TestWindows.h"
#include "help/qt/HelpWindow.h"
#include "ui_MainForm.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace kavro;
using namespace kavro::gui;
using namespace kavro::gui::testing;

namespace {

template <typename T>
T* Named(QWidget& form, const char* name) {
    T* found = form.findChild<T*>(QString::fromLatin1(name));
    if (found == nullptr) ADD_FAILURE() << "no " << name;
    return found;
}

// The share of an image's opaque pixels that carry colour (not grey).
double Coloured(const QImage& image) {
    int coloured = 0, all = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() < 128) continue;
            ++all;
            if (c.hsvSaturation() > 80) ++coloured;
        }
    }
    return all == 0 ? 0 : double(coloured) / all;
}

QImage Picture(const QToolButton* button, QIcon::Mode mode) {
    return button->icon().pixmap(button->iconSize(), mode).toImage();
}

} // namespace

// Opened by the pencil on the style tab and then turned to the general tab, the language list
// shows its two columns over its whole width, each name whole.
TEST(WindowDetails, TheLanguageListsTwoColumnsShareItsWholeWidth) {
    TestWindows t;
    for (int i = 0; i < 14; ++i)
        t.folder.Write("jazyky/language" + std::to_string(i) + ".lng", "LANGUAGE=X\r\n");
    t.Start();
    auto* list = Named<QListWidget>(t.Nastaveni(), "listJazyky");
    auto* pages = Named<QTabWidget>(t.Nastaveni(), "PageControl");
    ASSERT_TRUE(list && pages);
    QStringList problems;
    CloseNextModal([&](QDialog&) {
        pages->setCurrentWidget(Named<QWidget>(t.Nastaveni(), "tabObecne"));
        QCoreApplication::processEvents();
        const int width = list->viewport()->width();
        if (std::abs(list->gridSize().width() - width / 2) > 1)
            problems.append(
                QStringLiteral("grid %1 in %2").arg(list->gridSize().width()).arg(width));
        bool secondColumn = false;
        for (int i = 0; i < list->count(); ++i) {
            const QRect at = list->visualItemRect(list->item(i));
            if (at.left() >= width) continue; // further columns are scrolled to
            secondColumn = secondColumn || at.left() >= width / 2 - 1;
            if (at.right() >= width + 1 ||
                at.width() < list->fontMetrics().horizontalAdvance(list->item(i)->text()))
                problems.append(list->item(i)->text());
        }
        if (!secondColumn) problems.append("no second column");
    });
    t.MainUi().buttonUpravStyl->click();
    EXPECT_EQ(problems, QStringList());
}

// F1 asks for the help of the page on show: the style page when the pencil opened the dialog,
// also with the focus on the tab bar; the settings page from the "Nastavení" button.
TEST(WindowDetails, F1AsksForThePageTheSettingsDialogShows) {
    TestWindows t;
    t.Start();
    const struct {
        QAbstractButton* opener;
        const char* keyword;
    } cases[] = {
        {t.MainUi().buttonUpravStyl, "cz/styly.html"},
        {t.MainUi().bottonNastaveni, "cz/nastaveni.html"},
        {t.MainUi().buttonUpravStyl, "cz/styly.html"},
    };
    for (const auto& c : cases) {
        QString focused, onTabBar;
        CloseNextModal([&](QDialog& dialog) {
            focused = THelpKeys::KeywordFor(dialog.focusWidget());
            onTabBar = THelpKeys::KeywordFor(dialog.findChild<QTabBar*>());
        });
        c.opener->click();
        EXPECT_EQ(focused, c.keyword) << c.opener->objectName().toStdString();
        EXPECT_EQ(onTabBar, c.keyword) << c.opener->objectName().toStdString();
    }
}

// With -READONLY the window's title says so in the interface's language (pages and message boxes
// keep the caption alone), and the style buttons, disabled, look disabled: their pictures lose
// their colour, which they have while enabled.
TEST(WindowDetails, ReadOnlyModeShowsInTheTitleAndOnTheButtons) {
    {
        TestWindows t;
        t.Start();
        EXPECT_EQ(t.Main().windowTitle(), "Kavro");
        for (const char* name : {"buttonNovyStyl", "buttonPrejmenovatStyl", "buttonSmazatStyl"}) {
            auto* button = Named<QToolButton>(t.Nastaveni(), name);
            ASSERT_TRUE(button->isEnabled()) << name;
            EXPECT_GT(Coloured(Picture(button, QIcon::Normal)), 0.1) << name;
        }
    }
    for (const auto& [language, title] : {std::pair{"czech.lng", U("Kavro – jen pro čtení")},
                                          std::pair{"english.lng", U("Kavro – read-only")}}) {
        TestWindows t({"-READONLY", std::string("-LANGUAGE:") + language});
        t.Start();
        EXPECT_EQ(t.Main().windowTitle(), title);
        EXPECT_EQ(t.program.ApplicationTitle(), "Kavro");
        t.program.Translate(); // a second run does not say it twice
        EXPECT_EQ(t.Main().windowTitle(), title);
        EXPECT_EQ(t.program.ApplicationTitle(), "Kavro");
        for (const char* name : {"buttonNovyStyl", "buttonPrejmenovatStyl", "buttonSmazatStyl"}) {
            auto* button = Named<QToolButton>(t.Nastaveni(), name);
            EXPECT_FALSE(button->isEnabled()) << name;
            EXPECT_LT(Coloured(Picture(button, QIcon::Disabled)), 0.02) << name;
        }
    }
}

// The target folder has a picker: it starts at the folder in the field and puts the chosen one
// there; cancelled, it changes nothing.
TEST(WindowDetails, TheTargetFolderHasAPicker) {
    TestWindows t;
    t.Start();
    Ui::TMainForm& ui = t.MainUi();
    ui.PageControl->setCurrentWidget(ui.tabHromadna);
    ui.editDestDir->setText("/data/old");
    t.dialogs.AnswerDirectory(QString("/data/new"));
    ui.buttonDialogAdresar->click();
    const auto calls = t.dialogs.CallsOf(DialogCall::Directory);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].Title, U("Vyberte cílový adresář"));
    EXPECT_EQ(calls[0].Text, "/data/old");
    EXPECT_EQ(ui.editDestDir->text(), "/data/new");
    ui.buttonDialogAdresar->click();
    EXPECT_EQ(ui.editDestDir->text(), "/data/new");
    EXPECT_EQ(ui.buttonDialogAdresar->toolTip(), "Vybrat ...");
}

// A message that names a path longer than the screen is wide keeps the box narrower than the
// screen: the path is shortened in the middle, its start and end shown; other words stay whole.
TEST(WindowDetails, AMessageBoxWithALongPathFitsTheScreen) {
    TestApplication();
    QString path = "/home/user";
    while (path.size() < 3000)
        path += "/folder" + QString::number(path.size());
    path += "/page.html";
    const QString text = "Unable to write to " + path + " (No space left on device)";
    const auto box = CreateMessageBox(nullptr, "Kavro", text);
    const int screen = QGuiApplication::primaryScreen()->availableGeometry().width();
    EXPECT_LT(box->sizeHint().width(), screen);
    const QString shown = box->text();
    EXPECT_TRUE(shown.startsWith("Unable to write to /home/user/folder")) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith("/page.html (No space left on device)")) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QChar(0x2026)));
    const QString plain = "Konverze přerušena.";
    EXPECT_EQ(CreateMessageBox(nullptr, "Kavro", plain)->text(), plain);
}
