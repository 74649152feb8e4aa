// Qt's own buttons and dialogs speak the interface's language: the translation follows the
// language file in force, also when the settings dialog switches it at run time.
#include "gui/QtOwnTexts.h"
#include "TestWindows.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QTabBar>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace kavro;
using namespace kavro::gui;
using namespace kavro::gui::testing;

namespace {

// The captions of a question's buttons as Qt shows them now.
QString QuestionButtons() {
    // The box is built anew on each call and never shown, so its captions come from the
    // translation in force at that moment. The ampersands that mark the shortcut letters stay in
    // the text.
    QMessageBox box(QMessageBox::Question, QStringLiteral("t"), QStringLiteral("q"),
                    QMessageBox::Yes | QMessageBox::No);
    return box.button(QMessageBox::Yes)->text() + u'|' + box.button(QMessageBox::No)->text();
}

// The accessible names of the main window's tab scroll buttons.
QString ScrollButtons(TestWindows& t) {
    QStringList names;
    // These buttons belong to a tab bar that already exists, so unlike the question box they show
    // whether living widgets are renamed. The names are joined in child order, which the expected
    // strings below rely on.
    for (QToolButton* button : t.Main().findChild<QTabBar*>()->findChildren<QToolButton*>())
        names.append(button->accessibleName());
    return names.join(u'|');
}

const QString CzechButtons = QStringLiteral("&Ano|&Ne");
const QString EnglishButtons = QStringLiteral("&Yes|&No");
// The literal is split after \xBE because the next letter, d, is itself a hex digit and would be
// read as part of the escape.
const QString CzechScrolls = QString::fromUtf8("Proj\xC3\xAD\xC5\xBE"
                                               "d\xC4\x9Bt doleva|Proj\xC3\xAD\xC5\xBE"
                                               "d\xC4\x9Bt doprava");
const QString EnglishScrolls = QStringLiteral("Scroll Left|Scroll Right");

TEST(QtOwnTexts, TheInterfaceLanguageNamesQtsLanguage) {
    struct Case {
        const char* File;
        const char* Name; // Windows-1250
        const char* Locale;
    };
    // The rows vary one input at a time: both empty gives Czech, a name decides even when the file
    // name says nothing ("mine.lng"), " deutsch " shows that spaces and lower case are accepted,
    // and french.lng with no name is known by its file name.
    const Case cases[] = {
        {"", "", "cs"},
        {"/p/jazyky/czech.lng", "", "cs"},
        {"/p/jazyky/mine.lng",
         "\xC8"
         "e\x9Atina",
         "cs"},
        {"/p/jazyky/english.lng", "English", "en"},
        {"/p/jazyky/x.lng", " deutsch ", "de"},
        {"/p/jazyky/x.lng", "Slovak", "sk"},
        {"/p/jazyky/french.lng", "", "fr"},
        {"/p/jazyky/x.lng", "Klingonish", ""},
        {"/p/jazyky/x.lng", "", ""},
    };
    for (const Case& c : cases) {
        const std::optional<QLocale> locale = InterfaceLocale(c.File, c.Name);
        // No locale becomes an empty string, which is what the "Klingonish" row expects.
        const QString language = locale ? QLocale::languageToCode(locale->language()) : QString();
        EXPECT_EQ(language, QString::fromLatin1(c.Locale)) << c.File << " " << c.Name;
    }
}

TEST(QtOwnTexts, QuestionsSpeakCzechOrEnglishAndFollowASwitch) {
    struct Case {
        const char* Start;
        const char* SwitchTo;
        QString Before, After, ScrollsBefore, ScrollsAfter;
    };
    const Case cases[] = {
        {"czech.lng", "english.lng", CzechButtons, EnglishButtons, CzechScrolls, EnglishScrolls},
        {"english.lng", "czech.lng", EnglishButtons, CzechButtons, EnglishScrolls, CzechScrolls},
    };
    for (const Case& c : cases) {
        {
            // The inner block ends the windows' life before the last check of the loop, which
            // needs them gone.
            TestWindows t;
            // The file has to be in place before Start for the program to begin in c.Start.
            t.folder.Write("kavro.ini", std::string("[Obecne]\r\nJazyk=") + c.Start + "\r\n");
            t.Start();
            EXPECT_EQ(QuestionButtons(), c.Before) << c.Start;
            // Windows made before the translation came name their tab scroll buttons anew.
            EXPECT_EQ(ScrollButtons(t), c.ScrollsBefore) << c.Start;
            t.program.Translator()->SetLanguageFile(t.Dir() + "jazyky/" + c.SwitchTo);
            t.program.Translate();
            EXPECT_EQ(QuestionButtons(), c.After) << c.Start << " then " << c.SwitchTo;
            EXPECT_EQ(ScrollButtons(t), c.ScrollsAfter) << c.Start << " then " << c.SwitchTo;
        }
        // The program's end takes its translation with it.
        EXPECT_EQ(QuestionButtons(), EnglishButtons) << c.Start;
    }
}

TEST(QtOwnTexts, ALanguageWithoutATranslationFileLeavesQtsEnglish) {
    TestApplication();
    // An empty folder holds no translation to load, so following Czech installs nothing and the
    // captions stay English.
    kavro::testing::TempDir empty;
    QtOwnTexts texts(QString::fromStdString(empty.Dir()));
    texts.Follow(QLocale(QLocale::Czech));
    EXPECT_EQ(texts.Installed(), nullptr);
    EXPECT_EQ(QuestionButtons(), EnglishButtons);
    QtOwnTexts installed;
    installed.Follow(QLocale(QLocale::Czech));
    EXPECT_EQ(QuestionButtons(), CzechButtons);
    // No locale, as for an unrecognised language, must also remove the Czech translation installed
    // just above.
    installed.Follow(std::nullopt);
    EXPECT_EQ(installed.Installed(), nullptr);
    EXPECT_EQ(QuestionButtons(), EnglishButtons);
}

} // namespace
