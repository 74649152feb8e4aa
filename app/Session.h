// One run of a shell, the desktop program's or kavro-cli's: the program's files, the command line,
// the settings, the translator and the texts every page takes from the interface language. Both
// shells (and the benchmarks) start it alike, make their conversions' context with it and end a
// conversion command with its final message.
#pragma once

#include "app/CommandLine.h"
#include "app/ProgramFiles.h"
#include "base/Types.h"
#include "engine/Engine.h"
#include "i18n/Messages.h"
#include "i18n/QorTranslator.h"
#include "settings/Settings.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kavro {

/// How a shell runs: which files it may write and how its conversions reach their files.
enum class SessionShell {
    Terminal, ///< writes no settings or style file; any source and target: a pipe waits for its
              ///< writer or reader
    Desktop,  ///< writes its settings and styles (outside read-only mode, so it makes the user's
              ///< folders at start-up); a worker deaf to Cancel while it waits is refused:
              ///< regular sources only, and a pipe as the target only with a reader
};

/// What a shell starts its session from.
struct SessionStart {
    std::string ProgramDir;             ///< the running executable's folder, ending in "/"
    UserFolderVariables UserFolders;    ///< where an installed program keeps the user's files
    std::vector<std::string> Arguments; ///< the process arguments, the program left out
    CommandLineRules Rules;             ///< the options the shell adds to the common ones
    bool LocaleIsCzechOrSlovak = false; ///< the system locale's language
};

/// What start-up went on from: each text is empty where all was well.
struct StartUpReport {
    std::string TemplateError;     ///< a bad line of the template (the translator has the rest)
    std::string LanguageFileError; ///< a bad line of the language file (the same)
    std::string SettingsError;     ///< why kavro.ini, which is there, was not read: the defaults
};

/// The texts every page takes from the interface language, in Windows-1250.
struct SessionTexts {
    std::string ApplicationTitle = "Kavro";
    std::array<std::string, HighlightItemCount> ClassNames = DefaultHighlightClassNames;
};

/// What a shell chooses over the settings for its conversions; unset: the settings' value.
struct ConversionChoices {
    std::optional<std::uint8_t> Method;
    std::optional<bool> UseXhtml;
    std::optional<TSourceEncoding> Encoding;
    std::optional<bool> PrintRules;
};

/// The tags method's elements are not XHTML 1.0 Strict: a shell that chooses the tags method for
/// XHTML pages (its own or the settings' format) is refused. The settings' own method is taken as
/// it stands.
bool RefusesXhtmlWithTags(const TSettings& settings, const ConversionChoices& choices);

/// The interface's language file: the settings' own, or "czech.lng" where that is no regular file.
std::string SessionLanguageFile(const ProgramFiles& files, const TSettings& settings);

/// What a conversion command came to.
struct CommandOutcome {
    bool Batch = false;               ///< a batch, or a single file
    bool Failed = false;              ///< a file could not be converted
    bool LanguageNotDetected = false; ///< a file's language was not recognised
    bool Cancelled = false;           ///< the command was cancelled
    long long Count = 0;              ///< the pages written
};

/// How a conversion command ended, as its final message tells it: the first that holds.
enum class CommandEnd {
    Failed,              ///< there were errors
    LanguageNotDetected, ///< a single file's language was not recognised; a batch leaves such a
                         ///< file out of its count and does not tell of it here
    Cancelled,           ///< the command was cancelled
    Converted,           ///< the file was converted, or the batch's count
};

/// The message that ends a conversion command.
struct FinalMessage {
    CommandEnd End = CommandEnd::Converted;
    std::string Text; ///< in Windows-1250, the count put in
};

/// The final message of `outcome`; `translate` gives a Czech text as the interface language has
/// it.
FinalMessage FinalMessageOf(const CommandOutcome& outcome,
                            const std::function<std::string(const std::string&)>& translate);

/// One run of a shell. Each program (and each test) starts its own.
class Session {
public:
    /// A session of `shell` whose conversions are cancelled by `cancelled`; null: by a flag of
    /// the session's own (CancelFlag).
    explicit Session(SessionShell shell, std::atomic<bool>* cancelled = nullptr);
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    /// Start-up: the program's files, the command line, the user's folders (a desktop program
    /// that may write), the translator's template, the settings (a source language outside the
    /// nine of the chooser is automatic detection) with the command line's language file and
    /// style over them, and the interface's language file: the settings' own, or "czech.lng"
    /// where that is no regular file. A bad line of the template or of the language file, and a
    /// settings file that cannot be read, are reported and start-up goes on. Throws what finding
    /// the program's files throws.
    StartUpReport Start(const SessionStart& start);

    /// The texts after a translation run of a shell without windows: the application title is
    /// the main window's translated caption, the class names the translated list's.
    void RefreshTexts();

    /// The context of one command's conversions: the style, method, format, encoding and
    /// extension of the settings (or the choices over them), their line numbers, tab width and
    /// fragment choice, the texts, the data folder and the
    /// cancel flag. Throws std::invalid_argument for the choices RefusesXhtmlWithTags refuses.
    ConversionContext NewContext(const ConversionChoices& choices = {}) const;

    /// The message that ends a command with `outcome`, translated.
    FinalMessage FinalMessageFor(const CommandOutcome& outcome);

    /// The Czech text (Windows-1250) as the interface language has it; Czech without a
    /// translator.
    std::string Translate(const std::string& czech);

    SessionShell Shell() const { return shell_; }
    const ProgramFiles& Files() const { return files_; }
    const CommandLine& Options() const { return options_; }
    /// The settings in force (the desktop's windows write them through their settings model).
    const TSettings& Settings() const { return settings_; }
    TSettings& Settings() { return settings_; }
    /// The translator: made by start-up, null before it and once released.
    TQorTranslator* Translator() { return translator_.get(); }
    const TQorTranslator* Translator() const { return translator_.get(); }
    /// Frees the translator at the program's end; texts are Czech from then on.
    void ReleaseTranslator() { translator_.reset(); }
    /// The texts of the pages; the desktop's refresh after a translation run sets them.
    const SessionTexts& Texts() const { return texts_; }
    SessionTexts& Texts() { return texts_; }
    /// The flag that cancels the conversions; set by Cancel or a signal, read by the worker.
    std::atomic<bool>& CancelFlag() { return *cancelled_; }
    bool Cancelled() const { return cancelled_->load(); }

    /// The interface's language file for the settings in force.
    std::string LanguageFile() const;

private:
    SessionShell shell_;
    std::atomic<bool> ownCancelFlag_{false};
    std::atomic<bool>* cancelled_;
    ProgramFiles files_;
    CommandLine options_;
    TSettings settings_;
    std::unique_ptr<TQorTranslator> translator_;
    SessionTexts texts_;
};

} // namespace kavro
