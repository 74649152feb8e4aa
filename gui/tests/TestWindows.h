// The desktop program for tests: a program folder of its own (the shipped styles and language
// files copied into a temporary folder), the four windows, and scripted dialogs.
#pragma once

#include "ScriptedDialogs.h"
#include "grammar/GrammarLanguages.h"
#include "gui/AboutForm.h"
#include "gui/FormPrubeh.h"
#include "gui/KavroProgram.h"
#include "gui/KavroWindows.h"
#include "gui/MainForm.h"
#include "gui/NastaveniForm.h"
#include "tests/support/TestFiles.h"

#include <QApplication>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

/// Readable QStrings in the messages of failed checks.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& texts, std::ostream* out) {
    *out << '{';
    for (const QString& text : texts)
        *out << " \"" << text.toStdString() << '"';
    *out << " }";
}

namespace kavro::gui::testing {

/// A text written in the test's own UTF-8 source.
inline QString U(const char* utf8) {
    return QString::fromUtf8(utf8);
}

/// The titles of the grammar languages, as the language chooser lists them after the nine.
inline QStringList GrammarTitles() {
    QStringList titles;
    for (const GrammarLanguage& grammar : GrammarLanguages())
        titles.append(
            QString::fromUtf8(grammar.Title.data(), static_cast<qsizetype>(grammar.Title.size())));
    return titles;
}

/// The open dialog's entries of the grammar languages: one, when there are any, after the eight
/// languages of the chooser.
inline int OtherLanguagesEntries() {
    return GrammarLanguages().empty() ? 0 : 1;
}

/// The one application object of a test program (offscreen unless told otherwise).
QApplication& TestApplication();

/// Runs `action` once the next modal dialog is up and then closes it, so that a handler that
/// shows one modally returns. Call it right before triggering the handler.
void CloseNextModal(std::function<void(QDialog&)> action = {});

class TestWindows {
public:
    /// A program folder with the shipped styles and language files; `arguments` are the process
    /// arguments after the program; the locale is Czech unless told otherwise.
    explicit TestWindows(std::vector<std::string> arguments = {}, bool czechLocale = true);
    ~TestWindows();

    /// The program folder, ending in "/".
    std::string Dir() const { return folder.Dir(); }

    /// Shows the main window: start-up runs, and files named on the command line are converted.
    void Start();
    /// Runs the event loop until the conversion command in work has shown its final message and
    /// ended; false if it has not within the time given.
    bool WaitForConversion(int milliseconds = 60000);
    /// Closes the main window as the user would.
    void Close();

    TMainForm& Main() { return *windows->MainForm; }
    Ui::TMainForm& MainUi();
    TFormPrubeh& Prubeh() { return *windows->FormPrubeh; }
    TNastaveniForm& Nastaveni() { return *windows->NastaveniForm; }
    TAboutForm& About() { return *windows->AboutForm; }

    kavro::testing::TempDir folder;
    ScriptedDialogs dialogs;
    KavroProgram program;
    std::unique_ptr<KavroWindows> windows;
};

} // namespace kavro::gui::testing
