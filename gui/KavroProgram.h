// What the windows share for the whole run: the session (the program's files, the command line,
// the translator, the texts a translation run refreshes and the cancel flag), the settings model,
// the translator's root component, Qt's own texts and the dialogs. Each run of the program (and
// each test) builds its own.
#pragma once

#include "Components.h"
#include "Dialogs.h"
#include "QtOwnTexts.h"
#include "SettingsModel.h"
#include "app/Session.h"
#include "i18n/Messages.h"
#include "settings/Settings.h"

#include <QString>
#include <exception>
#include <functional>
#include <string>

namespace kavro::gui {

class KavroProgram {
public:
    /// A program that starts from `start` (its rules are the common ones) and asks the user
    /// through `dialogs`.
    KavroProgram(Dialogs& dialogs, SessionStart start)
        : dialogs_(dialogs), start_(std::move(start)), settings_(session_.Settings()) {}
    KavroProgram(const KavroProgram&) = delete;
    KavroProgram& operator=(const KavroProgram&) = delete;

    /// Every message box and file dialog goes through it.
    Dialogs& UserDialogs() const { return dialogs_; }
    /// What start-up reads: the executable's folder, the user's folders, the arguments, the
    /// locale.
    const SessionStart& StartUp() const { return start_; }
    /// The same, to change before the main window starts the session (a test's folders).
    SessionStart& StartUp() { return start_; }
    /// The desktop program's session; the main window's start-up starts it.
    kavro::Session& Session() { return session_; }
    const kavro::Session& Session() const { return session_; }
    /// The program's files, once start-up has found them.
    const ProgramFiles& Files() const { return session_.Files(); }
    /// The command line, once start-up has read it.
    const CommandLine& Options() const { return session_.Options(); }
    /// The settings in force; the windows write them through Model(), never the session.
    const TSettings& Settings() const { return settings_.Values(); }
    SettingsModel& Model() { return settings_; }
    /// The root of the translator's paths.
    ApplicationComponent& Application() { return application_; }
    /// Qt's own texts, in the interface's language after each translation.
    QtOwnTexts& QtTexts() { return qtTexts_; }
    /// The title of message boxes and pages: the main window's caption after a translation run.
    const std::string& ApplicationTitle() const { return session_.Texts().ApplicationTitle; }
    /// The help file's name in the program folder.
    const std::string& HelpFile() const { return helpFile_; }
    /// The translator: made by start-up, null before it and after closing.
    TQorTranslator* Translator() { return session_.Translator(); }

    /// Applies the language file in force to all windows; the refresh follows.
    void Translate() {
        if (TQorTranslator* translator = session_.Translator()) translator->Translate(application_);
    }
    /// Reads a language file into the translator. A broken line of it is shown in a message box
    /// and costs only its own text: the window goes on with every other one.
    void LoadLanguageFile(QWidget* parent, const std::string& path);
    /// The Czech message text as the interface language has it, as a QString.
    QString Tr(Msg id);
    /// The Czech text (Windows-1250) as the interface language has it, as a QString.
    QString Tr(const std::string& czech);
    /// A message box titled with ApplicationTitle.
    void ShowMessage(QWidget* parent, const QString& text);
    /// Runs a handler; an error that escapes it is shown in a message box with its text, the
    /// application's default report.
    void Guard(QWidget* parent, const std::function<void()>& handler);

private:
    Dialogs& dialogs_;
    SessionStart start_;
    kavro::Session session_{SessionShell::Desktop};
    SettingsModel settings_;
    ApplicationComponent application_;
    QtOwnTexts qtTexts_;
    std::string helpFile_ = "kavro.chm";
};

/// An error's message as text: the core's messages name paths as the file system has them
/// (UTF-8 as a rule), its own texts are Windows-1250.
QString ErrorText(const std::exception& e);

} // namespace kavro::gui
