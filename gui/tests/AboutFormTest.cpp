// The About dialog: its designed controls, the language tab refreshed on every showing, and the
// two links opened through the desktop shell.
#include "TestWindows.h"
#include "kavro/BuildConfig.h"
#include "ui_AboutForm.h"

#include <QFontInfo>
#include <QMouseEvent>
#include <QTabWidget>
#include <gtest/gtest.h>

using namespace kavro;
using namespace kavro::gui;
using namespace kavro::gui::testing;

namespace {

// Presses and releases the left button at the widget's centre. sendEvent handles both events
// before it returns, so a caller may check the effect on its next line.
void Click(QWidget* widget) {
    const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    // The fourth argument is the button that caused the event, the fifth those held after it: a
    // release names the left button but leaves none down.
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QApplication::sendEvent(widget, &release);
}

/// Shows the About dialog modally as the "Informace" button does, and returns what its language
/// tab held while it was up.
struct LanguageTab {
    QString Name, Version, Author;
    // A braced list may stop after the first three texts, as the expected values of the language
    // steps do; these two are then empty and are not compared.
    QString Maker{}, Date{}; ///< of the program tab
};
// The callback has to be registered before ShowModal, which it serves. It fills `seen` by
// reference while the dialog is up, so the texts returned are those a user would have seen and not
// what the labels hold later.
LanguageTab ShowAbout(TestWindows& t) {
    LanguageTab seen;
    CloseNextModal([&seen, &t](QDialog&) {
        Ui::TAboutForm& ui = t.About().Form();
        // The order is that of LanguageTab's fields. All five are QString, so two swapped entries
        // would still compile and only fail in the comparisons.
        seen = {ui.labelJmenoJ->text(), ui.labelVerzeJ->text(), ui.labelAutorJ->text(),
                ui.labelVyrobcePriv->text(), ui.labelDokoncenoPriv->text()};
    });
    t.About().ShowModal();
    return seen;
}

// Both steps are needed in this order: the translator first gets the file, then the program
// applies its texts to the windows. `file` is a bare name within the "jazyky" folder of the test's
// own directory.
void UseLanguage(TestWindows& t, const std::string& file) {
    t.program.Translator()->SetLanguageFile(t.Dir() + "jazyky/" + file);
    t.program.Translate();
}

// Checks the form as it is built, without starting the program or showing the dialog, so the
// expected texts are the Czech ones of the design.
TEST(AboutForm, TheDesignedControls) {
    TestWindows t;
    TAboutForm& about = t.About();
    Ui::TAboutForm& ui = about.Form();
    // Qt polishes a widget when it is first shown. This dialog never is, so it is done by hand
    // here and for each label below; otherwise fonts and colours that come from a style sheet
    // would be missing from font() and palette().
    about.ensurePolished();
    EXPECT_EQ(about.objectName(), "AboutForm");
    EXPECT_EQ(about.windowTitle(), "Kavro");
    EXPECT_EQ(about.property("HelpKeyword").toString(), "cz/o_programu.html");
    EXPECT_EQ(ui.PageControl->currentWidget(), ui.tabProgram);
    EXPECT_EQ(ui.PageControl->tabText(0), "Program");
    EXPECT_EQ(ui.PageControl->tabText(1), "Jazyk");
    EXPECT_FALSE(ui.ImageIkonaProgramu->pixmap().isNull());
    EXPECT_EQ(ui.ImageIkonaProgramu->size(), QSize(32, 32));

    // A size of 0 or an invalid colour (`{}`) means that the property is not compared. Arial and
    // Bold are compared both ways: labelVyrobcePriv must be 16 pixels and purple, and also neither
    // Arial nor bold.
    struct Row {
        QLabel* Label;
        QString Text;
        int PixelSize; ///< 0: the dialog's own font
        bool Arial;
        bool Bold;
        QColor Colour; ///< invalid: the palette's own
    };
    const QColor red(255, 0, 0), navy(0, 0, 128), purple(128, 0, 128), blue(0, 0, 255);
    const Row rows[] = {
        {ui.labelNazevProgramu, "Kavro", 19, true, true, red},
        {ui.labelVerze, "Verze", 13, true, true, navy},
        {ui.labelVerze1, KAVRO_VERSION, 13, true, true, navy},
        {ui.labelVyrobcePriv, U("Tým programu Kavro"), 16, false, false, purple},
        {ui.labelDokonceno, U("Dokončeno :"), 0, false, false, {}},
        {ui.labelMadeInCzechRepPriv, "Made in Czech Republic", 0, false, false, {}},
        {ui.labelEmail, "E-mail", 0, false, false, {}},
        {ui.labelEmailPriv, KAVRO_EMAIL, 0, false, false, blue},
        {ui.labelWWW, "www", 0, false, false, {}},
        {ui.labelWwwPriv, KAVRO_HOME_PAGE, 0, false, false, blue},
        {ui.labelJmenoJazyka, U("Jméno jazyka:"), 0, false, false, navy},
        {ui.labelJmenoJ, U("Čeština"), 0, false, false, {}},
        {ui.labelVerzeJazyka, "Verze jazyka:", 0, false, false, navy},
        {ui.labelVerzeJ, "1.0", 0, false, false, {}},
        {ui.labelAutorJazyka, "Autor:", 0, false, false, navy},
    };
    for (const Row& row : rows) {
        QLabel* label = row.Label;
        label->ensurePolished();
        EXPECT_EQ(label->text(), row.Text) << label->objectName().toStdString();
        if (row.PixelSize != 0) {
            EXPECT_EQ(label->font().pixelSize(), row.PixelSize)
                << label->objectName().toStdString();
        }
        // family() gives the family asked for, not the one the system found for it, so the check
        // holds on a machine without Arial.
        EXPECT_EQ(label->font().family() == "Arial", row.Arial)
            << label->objectName().toStdString();
        EXPECT_EQ(label->font().bold(), row.Bold) << label->objectName().toStdString();
        if (row.Colour.isValid()) {
            EXPECT_EQ(label->palette().color(QPalette::WindowText), row.Colour)
                << label->objectName().toStdString();
        }
    }
    for (QLabel* link : {ui.labelEmailPriv, ui.labelWwwPriv}) {
        EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
        EXPECT_TRUE(link->font().underline());
    }
    EXPECT_TRUE(ui.labelAutorJ->wordWrap());
    // The author's text may run over several lines, so the label must have room for three even
    // while it shows less.
    EXPECT_GE(ui.labelAutorJ->height(), 3 * ui.labelAutorJ->fontMetrics().lineSpacing());
    EXPECT_EQ(ui.buttonOK->text(), "OK");
}

// The geometry is taken inside the callback, while the dialog is on screen; the main window's
// frame is read beforehand, as the place to centre on.
TEST(AboutForm, SingleBorderNotResizableAndCentredOnTheMainWindow) {
    TestWindows t;
    t.Start();
    QRect shownAt, mainAt = t.Main().frameGeometry();
    QSize minimum, maximum;
    CloseNextModal([&](QDialog& dialog) {
        shownAt = dialog.frameGeometry();
        minimum = dialog.minimumSize();
        maximum = dialog.maximumSize();
    });
    t.About().ShowModal();
    // Equal minimum and maximum sizes are how Qt fixes a window's size. The two checks after it
    // are lower bounds only, so larger fonts may make the dialog grow.
    EXPECT_EQ(minimum, maximum) << "a fixed size";
    EXPECT_GE(minimum.width(), 270);
    EXPECT_GE(minimum.height(), 207);
    // Centres are whole pixels, so halving an odd size can shift each axis by one: (401, 299)
    // against (400, 300) gives 1 + 1 = 2, which still passes.
    EXPECT_LE((shownAt.center() - mainAt.center()).manhattanLength(), 2);
    EXPECT_TRUE(t.About().windowFlags() & Qt::MSWindowsFixedSizeDialogHint);
}

TEST(AboutForm, TheLanguageTabFollowsTheLanguageInForceOnEveryShowing) {
    TestWindows t;
    // The file is written in Windows-1250 bytes, E8 for č, FD for ý and E1 for á, and must come
    // out as the Unicode texts expected below. A hex escape runs on through any following hex
    // digit, so a letter from a to f straight after one would need a split literal.
    t.folder.Write("jazyky/dva.lng",
                   "LANGUAGE=Dvojjazy\xE8n\xFD\r\nAUTHOR=Jan Nov\xE1k|Petr Svoboda\r\n"
                   "1=Kavro\r\n");
    t.Start();
    struct Step {
        const char* File;
        LanguageTab Expected;
    };
    // The steps run in one program and their order counts: dva.lng names no version, so its
    // expected "1.0" is the one left by english.lng before it.
    const Step steps[] = {
        {"czech.lng", {U("Čeština"), "1.0", U("Tým programu Kavro")}},
        {"english.lng", {"English", "1.0", "The Kavro team"}},
        // No VERSION entry: the version of the file loaded before stays.
        {"dva.lng", {U("Dvojjazyčný"), "1.0", U("Jan Novák\nPetr Svoboda")}},
    };
    EXPECT_EQ(ShowAbout(t).Name, U("Čeština")) << "the language of start-up";
    for (const Step& step : steps) {
        UseLanguage(t, step.File);
        LanguageTab seen = ShowAbout(t);
        EXPECT_EQ(seen.Name, step.Expected.Name) << step.File;
        EXPECT_EQ(seen.Version, step.Expected.Version) << step.File;
        EXPECT_EQ(seen.Author, step.Expected.Author) << step.File;
    }
    // The label still holds the author of the last step, dva.lng: "Jan Novák|Petr Svoboda" has
    // become two lines, so it needs at least two line spacings of height.
    QLabel* author = t.About().Form().labelAutorJ;
    EXPECT_EQ(author->text().count('\n'), 1) << "one '|' is one line break";
    EXPECT_GE(author->height(), 2 * author->fontMetrics().lineSpacing());
}

// The program tab speaks the interface's language: the maker's line and the completion date in
// the form its readers write dates.
TEST(AboutForm, TheMakerAndTheDateFollowTheInterfaceLanguage) {
    TestWindows t;
    t.Start();
    // Czech comes twice so that the way back from English is checked too. The braced list needs
    // tuples of one type, which is why the plain literals are wrapped in QString.
    for (const auto& [file, maker, date] :
         {std::tuple{"czech.lng", U("Tým programu Kavro"), QString("22. 12. 2026")},
          std::tuple{"english.lng", QString("The Kavro team"), QString("22 December 2026")},
          std::tuple{"czech.lng", U("Tým programu Kavro"), QString("22. 12. 2026")}}) {
        UseLanguage(t, file);
        const LanguageTab seen = ShowAbout(t);
        EXPECT_EQ(seen.Maker, maker) << file;
        EXPECT_EQ(seen.Date, date) << file;
    }
}

TEST(AboutForm, TheCompletionDateReadsEitherFormAndShowsTheAskedOne) {
    // The input may be year-month-day or day. month. year; the output depends on the format and
    // locale alone. "2026-03-05" with "d. MMMM yyyy" loses its leading zero and takes the Czech
    // month in the genitive, "5. března 2026". Text that is no date, as in the last row, comes
    // back unchanged.
    const struct {
        const char* date;
        const char* format;
        QLocale::Language language;
        QString shown;
    } cases[] = {
        {"2026-12-22", "d. M. yyyy", QLocale::Czech, "22. 12. 2026"},
        {"2026-12-22", "d MMMM yyyy", QLocale::English, "22 December 2026"},
        {"22. 12. 2026", "d MMMM yyyy", QLocale::English, "22 December 2026"},
        {"2026-03-05", "d. MMMM yyyy", QLocale::Czech, U("5. března 2026")},
        {"Christmas 2026", "d. M. yyyy", QLocale::Czech, "Christmas 2026"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CompletionDateText(c.date, c.format, QLocale(c.language)), c.shown) << c.date;
    // With no locale the month is still named, in English.
    EXPECT_EQ(CompletionDateText("2026-12-22", "d MMMM yyyy", std::nullopt), "22 December 2026");
}

TEST(AboutForm, TheLinksOpenTheirCaptionsThroughTheShell) {
    TestWindows t;
    t.Start();
    Ui::TAboutForm& ui = t.About().Form();
    // One refusal and one success are prepared for the two links, before any click asks for them.
    t.dialogs.AnswerUrl(false);
    t.dialogs.AnswerUrl(true);
    Click(ui.labelWwwPriv);
    Click(ui.labelEmailPriv);
    // labelEmail is the caption beside the address, not a link, so this click must add no call;
    // the count of 2 below proves it.
    Click(ui.labelEmail);
    std::vector<DialogCall> opened = t.dialogs.CallsOf(DialogCall::OpenUrl);
    // An assertion and not an expectation, since the next lines index both calls.
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0].Url, QUrl(KAVRO_HOME_PAGE));
    // The web link opens its caption as it stands, while the mail link needs the "mailto:" scheme
    // put before the address.
    EXPECT_EQ(opened[1].Url, QUrl(QStringLiteral("mailto:") + KAVRO_EMAIL));
    EXPECT_TRUE(t.dialogs.Messages().isEmpty()) << "a refused address is not reported";
}

} // namespace
