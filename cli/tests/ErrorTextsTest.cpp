// The core's English errors said in the interface language through the shipped language files.
#include "cli/ErrorTexts.h"
#include "base/Codepage.h"
#include "i18n/QorTranslator.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <system_error>

using namespace kavro;
using kavro::cli::ErrorNamesFile;
using kavro::cli::TranslateError;

namespace {

// The texts of a shipped language file, in UTF-8.
cli::MessageTexts Texts(const std::string& languageFile) {
    // The returned lambda captures a copy of this shared pointer, so the translator and its loaded
    // texts live as long as the last copy of the callable; a local object captured by reference
    // would dangle once the function returns.
    auto translator = std::make_shared<TQorTranslator>();
    translator->LoadTemplate(KAVRO_BINARY_DIR "/jazyky/kavro25.lnd");
    translator->SetLanguageFile(KAVRO_BINARY_DIR "/jazyky/" + languageFile);
    // The lookup goes by the program's built-in text of the message, not by the id itself. The
    // translator answers in Windows-1250, and the conversion is needed because the expected
    // strings in this source are UTF-8.
    return
        [translator](Msg id) { return Cp1250ToUtf8(translator->TranslateText(MessageText(id))); };
}

// The system's own wording for an errno value. Rows build their input with it instead of a
// literal, so they hold whatever wording the C library uses.
std::string Reason(int error) {
    return std::system_category().message(error);
}

} // namespace

// Each row is one whole error as the core words it and the sentence expected from it. The form and
// a known reason are exchanged separately while the name between them is carried over, so a row
// with a reason such as ESTALE or EPIPE comes out half translated: a Czech form followed by the
// system's text.
TEST(TranslateError, TheFormsAndReasonsInCzech) {
    const cli::MessageTexts czech = Texts("czech.lng");
    const struct {
        // The member czech holds the expected sentence; the local czech outside the struct is the
        // lookup passed to TranslateError. The loop below uses both in one call.
        std::string english, czech;
    } cases[] = {
        {"Unable to open a.pas: " + Reason(ENOENT),
         "Nelze otevřít a.pas: soubor nebo adresář neexistuje"},
        {"Unable to read src/: " + Reason(EACCES), "Nelze číst src/: přístup odepřen"},
        {"Unable to write to out/a.html: " + Reason(ENOSPC),
         "Nelze zapisovat do out/a.html: na zařízení není volné místo"},
        {"Unable to create out/a.html: " + Reason(EROFS),
         "Nelze vytvořit out/a.html: systém souborů je jen pro čtení"},
        {"Unable to open b: " + Reason(EISDIR), "Nelze otevřít b: je to adresář"},
        {"Unable to write to kavro.ini", "Nelze zapisovat do kavro.ini"},
        // The standard streams have forms of their own.
        {"Unable to write to the standard output: " + Reason(EPIPE),
         "Nelze zapisovat na standardní výstup: " + Reason(EPIPE)},
        {"Unable to write to the standard output: it is the source file",
         "Nelze zapisovat na standardní výstup: je to zdrojový soubor"},
        {"Unable to read the standard input: " + Reason(EIO),
         "Nelze číst standardní vstup: chyba vstupu nebo výstupu"},
        {"Unable to write to the standard output", "Nelze zapisovat na standardní výstup"},
        {"Unable to write to a.pas: it is the source file",
         "Nelze zapisovat do a.pas: je to zdrojový soubor"},
        {"Unable to write to b.cc: it is an existing file that is not a page, which is never "
         "replaced",
         "Nelze zapisovat do b.cc: je to existující soubor, který není stránkou, a ten se nikdy "
         "nepřepisuje"},
        {"Unable to write to l.html: it leads to /w/a.pas, a file that is not a page, which is "
         "never replaced",
         "Nelze zapisovat do l.html: vede k souboru /w/a.pas, který není stránkou, a ten se "
         "nikdy nepřepisuje"},
        // A name with ": " in it ends where a known reason begins.
        {"Unable to open a: b.pas: " + Reason(ENOENT),
         "Nelze otevřít a: b.pas: soubor nebo adresář neexistuje"},
        // A reason the template does not know stays as the system gave it.
        {"Unable to read a.pas: " + Reason(ESTALE), "Nelze číst a.pas: " + Reason(ESTALE)},
        {"'12A' is not a valid integer value (broken.lng, line 1)",
         "„12A“ není platné celé číslo (broken.lng, řádek 1)"},
        {"'x' is not a valid integer value (Bad.ini, [Klicove slovo] Font.Color)",
         "„x“ není platné celé číslo (Bad.ini, [Klicove slovo] Font.Color)"},
        {"'1px' is not a valid number (Bad.ini, [Komentar] Border.Size)",
         "„1px“ není platné číslo (Bad.ini, [Komentar] Border.Size)"},
        {"'thick' is not a valid border style (Bad.ini, [Komentar] Border.Style)",
         "„thick“ není platný styl okraje (Bad.ini, [Komentar] Border.Style)"},
        // Names are escaped, the form's own text is not.
        {"Unable to open e\x1b[1m\xff: " + Reason(ENOENT),
         "Nelze otevřít e\\x1b[1m\\xff: soubor nebo adresář neexistuje"},
        // Texts of no known form stay, escaped.
        {"Unable to find the home folder for the user's settings",
         "Unable to find the home folder for the user's settings"},
        {"Unable to open ", "Unable to open "},
        {"bad\n", "bad\\n"},
    };
    // The row for "a: b.pas" shows why the first ": " cannot end the name: the rest would be
    // "b.pas: " plus the system's text, which is no known reason. The name must come out whole,
    // with only the part after the second ": " translated.
    for (const auto& c : cases)
        EXPECT_EQ(TranslateError(c.english, czech), c.czech) << c.english;
}

// English says every error as the core wrote it: the language file's forms and reasons are the
// core's own texts and the system's.
TEST(TranslateError, EnglishIsTheCoresOwnText) {
    // The texts still pass through the language file, so a word changed in english.lng alone makes
    // the output differ from the input and fails the test.
    const cli::MessageTexts english = Texts("english.lng");
    // Twelve errors with four forms give 48 texts, each expected back unchanged.
    for (const int error : {ENOENT, EACCES, EPERM, EISDIR, ENOTDIR, ENOSPC, EDQUOT, EROFS, ELOOP,
                            ENAMETOOLONG, EIO, EFBIG})
        for (const std::string form :
             {"Unable to open ", "Unable to read ", "Unable to write to ", "Unable to create "}) {
            // The name holds a slash and a blank, so a name cut at either would show as a
            // difference.
            const std::string text = form + "dir/a b.pas: " + Reason(error);
            EXPECT_EQ(TranslateError(text, english), text);
        }
    // These reasons and forms are written out because most do not come from errno. They can come
    // back unchanged only because none holds a control character or an invalid byte, which
    // TranslateError would escape.
    for (const std::string text :
         {"Unable to write to a.pas: it is the source file",
          "Unable to write to b.cc: it is an existing file that is not a page, which is never "
          "replaced",
          "Unable to write to l.html: it leads to a.pas, a file that is not a page, which is never "
          "replaced",
          "'x' is not a valid integer value (Bad.ini, [Klicove slovo] Font.Color)",
          "'12A' is not a valid integer value (/p/jazyky/broken.lng, line 1)",
          "'1px' is not a valid number (Bad.ini, [Komentar] Border.Size)",
          "'thick' is not a valid border style (Bad.ini, [Komentar] Border.Style)",
          "Unable to read the standard input: Input/output error",
          "Unable to write to the standard output: it is the source file"})
        EXPECT_EQ(TranslateError(text, english), text);
}

// The source is said once: in brackets only when the error names another file.
TEST(ErrorNamesFile, TheNameOfTheForm) {
    // The name has to match as a whole, from the end of the form up to ": " or the end of the
    // text. With the file "a.pas", "Unable to open a.pas.bak: x" gives false although it begins
    // with that name. The last row gives false too: there the file stands in the brackets of a
    // value error, not after an "Unable to" form.
    const struct {
        std::string error, file;
        bool names;
    } cases[] = {
        {"Unable to open a.pas: " + Reason(ENOENT), "a.pas", true},
        {"Unable to write to a.pas", "a.pas", true},
        {"Unable to read a.pas: x", "a.pas", true},
        {"Unable to create a.html: " + Reason(ENOENT), "a", false}, // a part of another name
        {"Unable to create out/a.html: " + Reason(ENOENT), "a.pas", false},
        {"Unable to open a.pas.bak: x", "a.pas", false},
        {"'x' is not a valid integer value (a.pas, line 1)", "a.pas", false},
    };
    // Both strings are printed on failure, since the same file name occurs in several rows.
    for (const auto& c : cases)
        EXPECT_EQ(ErrorNamesFile(c.error, c.file), c.names) << c.error << " / " << c.file;
}
