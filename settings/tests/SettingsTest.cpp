/*
 * Checks how kavro.ini is read and written, using real files in a temporary folder, and how the
 * locale variables choose the language. Most reading tests run a table: each row's text replaces
 * the file, LoadSettings reads it, and the fields are compared with the row. The writing tests
 * compare the file's exact text, or a run of neighbouring lines, so the order of the writes in
 * SaveSettings is part of what they pin down. A new setting therefore changes the whole-file texts
 * expected here. Where a test saves after its table, the file still holds the last row, and the
 * save works on top of that.
 */
#include "settings/Settings.h"
#include "base/Errors.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <system_error>

using namespace kavro;
using kavro::testing::ListFolder;
using kavro::testing::ReadFile;
using kavro::testing::TempDir;
using kavro::testing::WriteFile;

// Rows cover the order of the variables, empty against unset ones, and the endings cut from the
// language: territory, codeset and modifier. An empty variable is passed over like a null one,
// while "C" counts as set and ends the search.
TEST(Locale, CzechOrSlovakFromTheFirstVariableSet) {
    const struct {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        bool czech;
    } cases[] = {
        {"cs_CZ.UTF-8", nullptr, nullptr, true},
        {nullptr, nullptr, "cs", true},
        {"", "sk_SK.ISO-8859-2", "en_US.UTF-8", true},
        {nullptr, "", "sk_SK@euro", true},
        {"cs@euro", nullptr, nullptr, true},
        {"en_US.UTF-8", "cs_CZ.UTF-8", "cs_CZ.UTF-8", false}, // LC_ALL comes first
        {nullptr, "de_DE", "cs_CZ", false},
        {"C", "cs_CZ", "cs_CZ", false},
        {"POSIX", nullptr, nullptr, false},
        {"C.UTF-8", nullptr, nullptr, false},
        {"csb_PL", nullptr, nullptr, false}, // Kashubian, not Czech
        {nullptr, nullptr, nullptr, false},
        {"", "", "", false},
    };
    // Null values are shown as "-" in the failure message, since a null char pointer must not be
    // streamed.
    for (const auto& c : cases)
        EXPECT_EQ(LocaleIsCzechOrSlovak(c.lcAll, c.lcMessages, c.lang), c.czech)
            << (c.lcAll ? c.lcAll : "-") << " " << (c.lcMessages ? c.lcMessages : "-") << " "
            << (c.lang ? c.lang : "-");
}

namespace {

// GoogleTest builds a new fixture object for each test, so each starts in its own temporary folder
// and no kavro.ini carries over from another test.
class SettingsFile : public ::testing::Test {
protected:
    // The same path SettingsFilePath builds from dir.Dir(), so the tests and the settings code
    // work on one file.
    std::string Ini() const { return dir / "kavro.ini"; }
    TempDir dir;
};

} // namespace

// Both locale answers are tried because the language is the one default that depends on them.
TEST_F(SettingsFile, WithoutAFileEverySettingTakesItsDefault) {
    for (const bool czech : {true, false}) {
        const TSettings s = LoadSettings(dir.Dir(), czech);
        EXPECT_EQ(s.UiLanguageFile, czech ? "czech.lng" : "english.lng");
        EXPECT_EQ(s.DefaultSourceLanguage, 0);
        EXPECT_EQ(s.StyleName, "Normal");
        EXPECT_EQ(s.HtmlExtension, "html");
        EXPECT_FALSE(s.UseXhtml);
        EXPECT_EQ(s.HighlightMethod, 2);
    }
    // Loading must not create the file; only a save does.
    EXPECT_EQ(ListFolder(dir.Dir()), "");
}

// The locale flag is false throughout the table, so "english.lng" in a row means the setting was
// absent, automatic or refused. Numbers may be decimal or hexadecimal, as $7 or 0x1, and text that
// is no number gives the default. The method keeps its low byte: 257 is 256 + 1 and gives 1, 258
// gives 2, and -1 gives 255. In the last row both keys stand in the wrong section, so neither
// counts.
TEST_F(SettingsFile, ValuesAsTheyAreRead) {
    const struct {
        const char* text;
        std::string language;
        std::int32_t source;
        bool xhtml;
        int method;
    } cases[] = {
        {"[Obecne]\nJazyk=autodetekce\n", "english.lng", 0, false, 2},
        {"[Obecne]\nJazyk=AutoDetekce\n", "english.lng", 0, false, 2},
        {"[Obecne]\nJazyk= \"AUTODETEKCE\" \n", "english.lng", 0, false, 2},
        {"[Obecne]\nJazyk=czech.lng\n", "czech.lng", 0, false, 2},
        {"[Obecne]\nJazyk=Autodetekce.lng\n", "Autodetekce.lng", 0, false, 2},
        // A language file lies in jazyky/: anything else is refused, as if nothing were set.
        {"[Obecne]\nJazyk=../../etc/passwd\n", "english.lng", 0, false, 2},
        {"[Obecne]\nJazyk=/etc/passwd\n", "english.lng", 0, false, 2},
        {"[Obecne]\nJazyk=..\n", "english.lng", 0, false, 2},
        {"[Obecne]\nJazyk=sub/czech.lng\n", "english.lng", 0, false, 2},
        {"[Obecne]\nJazyk=..czech.lng\n", "..czech.lng", 0, false, 2},
        {"[Obecne]\nProgramovaci jazyk=5\n", "english.lng", 5, false, 2},
        {"[Obecne]\nProgramovaci jazyk=$7\n", "english.lng", 7, false, 2},
        {"[Obecne]\nProgramovaci jazyk=-3\n", "english.lng", -3, false, 2},
        {"[Obecne]\nProgramovaci jazyk=Pascal\n", "english.lng", 0, false, 2},
        {"[Konverze]\nXHTML=yes\n", "english.lng", 0, true, 2},
        {"[Konverze]\nXHTML=JA\n", "english.lng", 0, true, 2},
        {"[Konverze]\nXHTML=1\n", "english.lng", 0, true, 2},
        {"[Konverze]\nXHTML=Ne\n", "english.lng", 0, false, 2},
        {"[Konverze]\nXHTML=no\n", "english.lng", 0, false, 2},
        {"[Konverze]\nMetoda zvyrazneni=abc\n", "english.lng", 0, false, 2},
        {"[Konverze]\nMetoda zvyrazneni=0x1\n", "english.lng", 0, false, 1},
        {"[Konverze]\nMetoda zvyrazneni=257\n", "english.lng", 0, false, 1},
        {"[Konverze]\nMetoda zvyrazneni=258\n", "english.lng", 0, false, 2},
        {"[Konverze]\nMetoda zvyrazneni=-1\n", "english.lng", 0, false, 255},
        {"[Konverze]\nMetoda zvyrazneni=7\n", "english.lng", 0, false, 7},
        {"[Obecne]\nXHTML=Ano\n[Konverze]\nJazyk=czech.lng\n", "english.lng", 0, false, 2},
    };
    for (const auto& c : cases) {
        WriteFile(Ini(), c.text);
        const TSettings s = LoadSettings(dir.Dir(), false);
        EXPECT_EQ(s.UiLanguageFile, c.language) << c.text;
        EXPECT_EQ(s.DefaultSourceLanguage, c.source) << c.text;
        EXPECT_EQ(s.UseXhtml, c.xhtml) << c.text;
        EXPECT_EQ(s.HighlightMethod, c.method) << c.text;
    }
    // Section names match in any case and CR LF line ends are accepted. With no Jazyk key, the
    // true locale flag now gives czech.lng.
    WriteFile(Ini(), "[obecne]\r\nStyl zvyrazneni=Dark\r\nHTML koncovka=htm\r\n");
    const TSettings s = LoadSettings(dir.Dir(), true);
    EXPECT_EQ(s.StyleName, "Dark");
    EXPECT_EQ(s.HtmlExtension, "htm");
    EXPECT_EQ(s.UiLanguageFile, "czech.lng");
}

TEST_F(SettingsFile, SaveWritesEverySetting) {
    // There is no file yet, so this saves pure defaults and shows the full layout: sections and
    // keys in the order SaveSettings writes them, with a blank line between sections. The language
    // is already settled to czech.lng by the load, so "Autodetekce" doesn't reach the file.
    SaveSettings(dir.Dir(), LoadSettings(dir.Dir(), true), false);
    EXPECT_EQ(ReadFile(Ini()), "[Obecne]\r\n"
                               "Jazyk=czech.lng\r\n"
                               "Programovaci jazyk=0\r\n"
                               "Gramatika=\r\n"
                               "Styl zvyrazneni=Normal\r\n"
                               "HTML koncovka=html\r\n"
                               "\r\n"
                               "[Konverze]\r\n"
                               "XHTML=Ne\r\n"
                               "Metoda zvyrazneni=2\r\n"
                               "Kodovani zdroje=Auto\r\n"
                               "Pravidla pro tisk=Ne\r\n"
                               "Cisla radku=Ne\r\n"
                               "Sirka tabulatoru=0\r\n"
                               "Fragment=Ne\r\n"
                               "\r\n"
                               "[Schranka]\r\n"
                               "Bez pozadi=Ne\r\n");

    // Values that differ from the defaults, so a key that is not written, or is read under another
    // name, shows up as a default after the reload. The line numbers, tab width and fragment have
    // their round trip in PageOptionsAsTheyAreRead.
    TSettings changed;
    changed.UiLanguageFile = "english.lng";
    changed.DefaultSourceLanguage = 5;
    changed.SourceGrammar = "python";
    changed.StyleName = "Dark";
    changed.HtmlExtension = "htm";
    changed.UseXhtml = true;
    changed.HighlightMethod = 255;
    changed.SourceEncoding = seUtf8;
    changed.CopyWithoutBackground = true;
    changed.PrintRules = true;
    SaveSettings(dir.Dir(), changed, false);
    // Loaded with the Czech flag on purpose: the stored english.lng must win over the locale.
    const TSettings back = LoadSettings(dir.Dir(), true);
    EXPECT_EQ(back.UiLanguageFile, "english.lng");
    EXPECT_EQ(back.DefaultSourceLanguage, 5);
    EXPECT_EQ(back.SourceGrammar, "python");
    EXPECT_EQ(back.StyleName, "Dark");
    EXPECT_EQ(back.HtmlExtension, "htm");
    EXPECT_TRUE(back.UseXhtml);
    EXPECT_EQ(back.HighlightMethod, 255);
    EXPECT_EQ(back.SourceEncoding, seUtf8);
    EXPECT_TRUE(back.CopyWithoutBackground);
    EXPECT_TRUE(back.PrintRules);
    // The section header is part of the text looked for, which proves the key landed in [Schranka]
    // and not in another section.
    EXPECT_NE(ReadFile(Ini()).find("[Schranka]\r\nBez pozadi=Ano\r\n"), std::string::npos);
    EXPECT_NE(ReadFile(Ini()).find("Pravidla pro tisk=Ano\r\n"), std::string::npos);
    EXPECT_NE(
        ReadFile(Ini()).find("XHTML=Ano\r\nMetoda zvyrazneni=255\r\nKodovani zdroje=UTF-8\r\n"),
        std::string::npos);
}

// Valid tab widths run from 1 to MaxTabWidth, and the rows try both ends: 1 is kept, $10 is
// hexadecimal for 16 and is kept, 17 falls to 0. The last row puts the keys in [Obecne], where
// they are not looked for.
TEST_F(SettingsFile, PageOptionsAsTheyAreRead) {
    const struct {
        const char* text;
        bool lineNumbers;
        unsigned tabWidth;
        bool fragment;
    } cases[] = {
        {"", false, 0, false},
        {"[Konverze]\nCisla radku=Ano\nSirka tabulatoru=4\nFragment=yes\n", true, 4, true},
        {"[konverze]\nCISLA RADKU=1\nsirka tabulatoru=$10\n", true, 16, false},
        {"[Konverze]\nSirka tabulatoru=1\n", false, 1, false},
        // Widths the dialog does not offer leave TABs as they are.
        {"[Konverze]\nSirka tabulatoru=17\n", false, 0, false},
        {"[Konverze]\nSirka tabulatoru=-4\n", false, 0, false},
        {"[Konverze]\nSirka tabulatoru=ctyri\n", false, 0, false},
        {"[Obecne]\nCisla radku=Ano\nFragment=Ano\n", false, 0, false},
    };
    for (const auto& c : cases) {
        WriteFile(Ini(), c.text);
        const TSettings s = LoadSettings(dir.Dir(), false);
        EXPECT_EQ(s.LineNumbers, c.lineNumbers) << c.text;
        EXPECT_EQ(s.TabWidth, c.tabWidth) << c.text;
        EXPECT_EQ(s.Fragment, c.fragment) << c.text;
    }
    // The file still holds the last row, with two of these keys under [Obecne]. The save leaves
    // those alone and adds its own under [Konverze].
    TSettings changed;
    changed.LineNumbers = true;
    changed.TabWidth = 8;
    changed.Fragment = true;
    SaveSettings(dir.Dir(), changed, false);
    // The three lines must follow one another directly, which the leftover [Obecne] lines can't
    // satisfy.
    EXPECT_NE(ReadFile(Ini()).find("Cisla radku=Ano\r\nSirka tabulatoru=8\r\nFragment=Ano\r\n"),
              std::string::npos);
    const TSettings back = LoadSettings(dir.Dir(), false);
    EXPECT_TRUE(back.LineNumbers);
    EXPECT_EQ(back.TabWidth, 8u);
    EXPECT_TRUE(back.Fragment);
}

// The names match in any case, with blanks and quotes around the value dropped, but the spelling
// must be complete: "utf8" without its hyphen gives seAuto, and so does the enumerator's number.
TEST_F(SettingsFile, SourceEncodingAsItIsRead) {
    const struct {
        const char* text;
        TSourceEncoding encoding;
    } cases[] = {
        {"", seAuto},
        {"[Konverze]\nKodovani zdroje=Auto\n", seAuto},
        {"[Konverze]\nKodovani zdroje=Windows-1250\n", seWindows1250},
        {"[konverze]\nKODOVANI ZDROJE= \"windows-1250\" \n", seWindows1250},
        {"[Konverze]\nKodovani zdroje=UTF-8\n", seUtf8},
        {"[Konverze]\nKodovani zdroje=utf-8\n", seUtf8},
        {"[Konverze]\nKodovani zdroje=utf8\n", seAuto},
        {"[Konverze]\nKodovani zdroje=2\n", seAuto},
        {"[Konverze]\nKodovani zdroje=\n", seAuto},
        {"[Obecne]\nKodovani zdroje=UTF-8\n", seAuto},
    };
    for (const auto& c : cases) {
        WriteFile(Ini(), c.text);
        EXPECT_EQ(LoadSettings(dir.Dir(), false).SourceEncoding, c.encoding) << c.text;
    }
    // An unknown value is written back as the Auto it was read as; other lines stay.
    WriteFile(Ini(), "[Konverze]\r\nKodovani zdroje=latin2\r\nVlastni=1\r\n");
    // The load turns latin2 into seAuto and the save replaces the value on its own line, so
    // Vlastni still follows it directly.
    SaveSettings(dir.Dir(), LoadSettings(dir.Dir(), false), false);
    EXPECT_NE(ReadFile(Ini()).find("Kodovani zdroje=Auto\r\nVlastni=1\r\n"), std::string::npos);
}

// The grammar name and the language index are read independently: a name doesn't reset the index,
// and an unknown name is neither dropped nor changed.
TEST_F(SettingsFile, TheGrammarIsReadAsItStandsBesideTheIndex) {
    const struct {
        const char* text;
        std::string grammar;
        std::int32_t source;
    } cases[] = {
        // A file from before the grammars: the index alone, as it was.
        {"[Obecne]\nProgramovaci jazyk=4\n", "", 4},
        {"[Obecne]\nProgramovaci jazyk=0\nGramatika=python\n", "python", 0},
        {"[obecne]\nGRAMATIKA= \"rust\" \n", "rust", 0},
        // Whether a name is a grammar is for the chooser to say: it is kept as written.
        {"[Obecne]\nProgramovaci jazyk=3\nGramatika=no-such-grammar\n", "no-such-grammar", 3},
        {"[Obecne]\nGramatika=\n", "", 0},
        {"[Konverze]\nGramatika=python\n", "", 0},
    };
    for (const auto& c : cases) {
        WriteFile(Ini(), c.text);
        const TSettings s = LoadSettings(dir.Dir(), false);
        EXPECT_EQ(s.SourceGrammar, c.grammar) << c.text;
        EXPECT_EQ(s.DefaultSourceLanguage, c.source) << c.text;
    }
    // Choosing one of the nine again empties the key.
    TSettings s = LoadSettings(dir.Dir(), false);
    // The last row left Gramatika under [Konverze] only, so the loaded name is empty and the index
    // is 0, as the saved lines below show.
    s.SourceGrammar = "go";
    SaveSettings(dir.Dir(), s, false);
    EXPECT_NE(ReadFile(Ini()).find("Programovaci jazyk=0\r\nGramatika=go\r\n"), std::string::npos);
    // An emptied name must be written out as "Gramatika=". If the save skipped empty values, the
    // old "go" would stay in the file and be read again.
    s.SourceGrammar.clear();
    s.DefaultSourceLanguage = slJava;
    SaveSettings(dir.Dir(), s, false);
    EXPECT_EQ(LoadSettings(dir.Dir(), false).SourceGrammar, "");
    // slJava is stored as its number, 3, so the enumerator values are part of the file format.
    EXPECT_NE(ReadFile(Ini()).find("Programovaci jazyk=3\r\nGramatika=\r\n"), std::string::npos);
}

// Existing keys keep their places, keys the section lacks go to its end, and missing sections go
// to the end of the file. The comment line, Okno and [Vlastni] come through, though the LF line
// ends become CR LF.
TEST_F(SettingsFile, SaveKeepsOtherKeysAndSections) {
    WriteFile(Ini(), "; Kavro\n[Obecne]\nJazyk=Autodetekce\nOkno=1\n[Vlastni]\nx=y\n");
    TSettings s = LoadSettings(dir.Dir(), false);
    s.StyleName = "Print";
    SaveSettings(dir.Dir(), s, false);
    EXPECT_EQ(ReadFile(Ini()), "; Kavro\r\n"
                               "[Obecne]\r\n"
                               "Jazyk=english.lng\r\n" // the choice by locale, never Autodetekce
                               "Okno=1\r\n"
                               "Programovaci jazyk=0\r\n"
                               "Gramatika=\r\n"
                               "Styl zvyrazneni=Print\r\n"
                               "HTML koncovka=html\r\n"
                               "[Vlastni]\r\n"
                               "x=y\r\n"
                               "\r\n"
                               "[Konverze]\r\n"
                               "XHTML=Ne\r\n"
                               "Metoda zvyrazneni=2\r\n"
                               "Kodovani zdroje=Auto\r\n"
                               "Pravidla pro tisk=Ne\r\n"
                               "Cisla radku=Ne\r\n"
                               "Sirka tabulatoru=0\r\n"
                               "Fragment=Ne\r\n"
                               "\r\n"
                               "[Schranka]\r\n"
                               "Bez pozadi=Ne\r\n");
}

// Covers both cases: no file is created, and an existing one keeps its bytes. The LF line ends
// help here, since a real save would turn them into CR LF.
TEST_F(SettingsFile, ReadOnlyModeWritesNothing) {
    TSettings s;
    s.StyleName = "Dark";
    SaveSettings(dir.Dir(), s, true);
    EXPECT_EQ(ListFolder(dir.Dir()), "");
    WriteFile(Ini(), "[Obecne]\nStyl zvyrazneni=Normal\n");
    SaveSettings(dir.Dir(), s, true);
    EXPECT_EQ(ReadFile(Ini()), "[Obecne]\nStyl zvyrazneni=Normal\n");
}

// Each failure must throw EInOutError and leave the folder as it was.
TEST_F(SettingsFile, FailedSavesNameTheFileAndKeepTheOld) {
    WriteFile(dir / "plain", "a file");
    // "plain" is a file, so a path through it fails with ENOTDIR, while the absent folder gives
    // ENOENT. Both keep the trailing slash, because the expected message joins the folder and
    // "kavro.ini" directly.
    for (const auto& [programDir, error] :
         {std::pair{dir / "plain/", ENOTDIR}, std::pair{dir / "missing/", ENOENT}}) {
        try {
            SaveSettings(programDir, TSettings{}, false);
            // Reached only when the save returns normally, which would otherwise pass unnoticed.
            ADD_FAILURE() << "saved into " << programDir;
        } catch (const EInOutError& e) {
            // The reason is built from the system's own message for the error number, so the test
            // doesn't depend on its wording.
            EXPECT_EQ(e.what(), "Unable to write to " + programDir +
                                    "kavro.ini: " + std::system_category().message(error));
        }
    }
    // A value that would break the file into more lines is refused before anything is written.
    WriteFile(Ini(), "[Obecne]\nStyl zvyrazneni=Normal\n");
    TSettings s;
    // Written as it stands, this style name would end its line, open a [Konverze] section and
    // switch XHTML on.
    s.StyleName = "Dark\r\n[Konverze]\r\nXHTML=Ano";
    EXPECT_THROW(SaveSettings(dir.Dir(), s, false), EInOutError);
    EXPECT_EQ(ReadFile(Ini()), "[Obecne]\nStyl zvyrazneni=Normal\n");
    // The listing also shows that the refused save left no extra file behind; "plain" is the one
    // made at the start.
    EXPECT_EQ(ListFolder(dir.Dir()), "kavro.ini\nplain\n");
}
