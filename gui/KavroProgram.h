// What the windows share for the whole run: the program's files, the command line, the settings,
// the style in force, the one translator, the texts a translation run refreshes, the conversion
// flags and the dialogs. Each run of the program (and each test) builds its own.
#pragma once

#include "Components.h"
#include "Dialogs.h"
#include "QtOwnTexts.h"
#include "app/CommandLine.h"
#include "app/ProgramFiles.h"
#include "i18n/Messages.h"
#include "i18n/QorTranslator.h"
#include "markup/HtmlStyle.h"
#include "markup/Markup.h"
#include "settings/Settings.h"

#include <QString>
#include <array>
#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kavro::gui {

struct KavroProgram {
    KavroProgram(Dialogs& dialogs, std::vector<std::string> arguments, bool localeIsCzechOrSlovak)
        : UserDialogs(dialogs), Arguments(std::move(arguments)),
          LocaleIsCzechOrSlovak(localeIsCzechOrSlovak) {}

    Dialogs& UserDialogs;               ///< every message box and file dialog goes through it
    std::vector<std::string> Arguments; ///< the process arguments, the program left out
    bool LocaleIsCzechOrSlovak;         ///< the system locale's language
    std::string ExecutableDir;          ///< the running executable's folder
    UserFolderVariables UserFolders;    ///< where an installed program keeps the user's files
    ProgramFiles Files;                 ///< set by start-up from ExecutableDir and UserFolders
    CommandLine Options;                ///< ReadOnlyMode, MoreFilesMode, overrides, DestinationDir
    TSettings Settings;                 ///< UiLanguageFile, DefaultSourceLanguage, StyleName, ...
    THTMLStyles CurrentStyle{};         ///< the style in force, as the settings dialog edits it
    std::unique_ptr<TQorTranslator> Translator; ///< created by start-up, freed at closing
    ApplicationComponent Application;           ///< the root of the translator's paths
    QtOwnTexts QtTexts; ///< Qt's own texts, in the interface's language after each translation
    std::string ApplicationTitle = "Kavro";
    std::string HelpFile = "kavro.chm";
    std::array<std::string, HighlightItemCount> HighlightClassNames{};
    std::atomic<bool> ConversionCancelled{false}; ///< set by Cancel, read by the worker

    /// Applies the language file in force to all windows; the refresh follows.
    void Translate() {
        if (Translator) Translator->Translate(Application);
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
};

/// An error's message as text: the core's messages name paths as the file system has them
/// (UTF-8 as a rule), its own texts are Windows-1250.
QString ErrorText(const std::exception& e);

} // namespace kavro::gui
