/*
 * Takes a shell from start-up to the closing message of a command. Start fills the files, options,
 * settings and translator, on which the other methods draw, so it comes first. RefreshTexts then
 * puts the translated title and class names into the shared texts, and NewContext hands these to
 * the conversions together with the settings and the caller's choices. A context made before that
 * refresh carries the default texts. The contexts also get a pointer to the cancel flag, so the
 * flag's owner, be it the session or the caller, must outlive the conversions.
 */
#include "Session.h"

#include "app/RefreshTexts.h"
#include "base/Errors.h"
#include "base/FileNames.h"
#include "base/Text.h"
#include "i18n/ListMessage.h"
#include "markup/HtmlStyle.h"

#include <algorithm>
#include <stdexcept>

namespace kavro {

bool RefusesXhtmlWithTags(const TSettings& settings, const ConversionChoices& choices) {
    // An unset method compares unequal to hmHtmlTags, so a tags method that comes from the
    // settings is not refused. The format does fall back: choosing only the tags method is refused
    // when the settings ask for XHTML.
    return choices.Method == hmHtmlTags && choices.UseXhtml.value_or(settings.UseXhtml);
}

std::string SessionLanguageFile(const ProgramFiles& files, const TSettings& settings) {
    std::string languageFile = files.LanguageFile(settings.UiLanguageFile);
    // The replacement is not tested in turn; if "czech.lng" is absent too, its path is still
    // returned.
    if (!RegularFileExists(languageFile)) languageFile = files.LanguageFile("czech.lng");
    return languageFile;
}

FinalMessage FinalMessageOf(const CommandOutcome& outcome,
                            const std::function<std::string(const std::string&)>& translate) {
    // The order of the tests decides when several flags are set: a command that failed and was
    // then cancelled ends as Failed.
    if (outcome.Failed) return {CommandEnd::Failed, translate(MessageText(Msg::ConversionErrors))};
    if (!outcome.Batch && outcome.LanguageNotDetected)
        return {CommandEnd::LanguageNotDetected,
                translate(MessageText(Msg::LanguageNotRecognised))};
    if (outcome.Cancelled)
        return {CommandEnd::Cancelled, translate(MessageText(Msg::ConversionCancelled))};
    if (!outcome.Batch) return {CommandEnd::Converted, translate(MessageText(Msg::FileConverted))};
    // The count picks the form of the message, and it is put in only after translation, so that
    // the translator is asked for the text with its placeholder and not for one with a number in
    // it.
    return {CommandEnd::Converted,
            FormatMessageArg(translate(MessageText(FilesConvertedMessage(outcome.Count))), 'd',
                             std::to_string(outcome.Count))};
}

// With a null argument cancelled_ points into this very object, which is one reason why a session
// cannot be copied.
Session::Session(SessionShell shell, std::atomic<bool>* cancelled)
    : shell_(shell), cancelled_(cancelled != nullptr ? cancelled : &ownCancelFlag_) {}

StartUpReport Session::Start(const SessionStart& start) {
    StartUpReport report;
    // Runs one loading step and turns an EConvertError into text for the report, so the steps
    // after it still run. Other exceptions leave Start.
    const auto reading = [](std::string& error, const auto& load) {
        try {
            load();
        } catch (const EConvertError& e) {
            error = e.what();
        }
    };
    files_ = FindProgramFiles(start.ProgramDir, start.UserFolders);
    options_ = ParseCommandLine(start.Arguments, files_, start.Rules);
    // Stands after the parsing, which sets ReadOnlyMode, and before the settings and styles are
    // read from the folders in files_.
    if (shell_ == SessionShell::Desktop && !options_.ReadOnlyMode) PrepareUserFiles(files_);
    // A list in a component's text is split at ";".
    translator_ = std::make_unique<TQorTranslator>();
    translator_->SetSeparator(";");
    reading(report.TemplateError, [&] { translator_->LoadTemplate(files_.TemplateFile); });
    settings_ =
        LoadSettings(files_.SettingsDir, start.LocaleIsCzechOrSlovak, &report.SettingsError);
    // From here on the setting is one of the chooser's nine languages, whatever the file held.
    if (settings_.DefaultSourceLanguage < slAutodetect || settings_.DefaultSourceLanguage > slText)
        settings_.DefaultSourceLanguage = slAutodetect;
    // Set after loading, so that the command line wins over the file, and before LanguageFile()
    // reads the setting below.
    if (!options_.LanguageOverride.empty()) settings_.UiLanguageFile = options_.LanguageOverride;
    // The command line found the style's file; it is taken where the styles folder in use (the
    // user's own, once start-up has made it) lists it too.
    if (!options_.StyleOverride.empty()) {
        const std::vector<std::string> styles = ListStyles(files_.DataDir, "").Names;
        const auto listed = std::find_if(styles.begin(), styles.end(), [&](const std::string& s) {
            return SameTextAscii(s, options_.StyleOverride);
        });
        // A style that is not listed leaves the settings' own in place, and no error is reported.
        // The match ignores ASCII case, and the name is kept as the command line spells it.
        if (listed != styles.end()) settings_.StyleName = options_.StyleOverride;
    }
    // Comes last because LanguageFile() depends on the settings and the override above.
    reading(report.LanguageFileError, [&] { translator_->SetLanguageFile(LanguageFile()); });
    return report;
}

std::string Session::LanguageFile() const {
    return SessionLanguageFile(files_, settings_);
}

void Session::RefreshTexts() {
    texts_.ApplicationTitle =
        translator_ ? TranslatedApplicationTitle(translator_->TemplateItems()) : "Kavro";
    // Back to the defaults first: ApplyClassNameList leaves entries without a part alone, so a
    // short list would otherwise keep names from the previous language.
    texts_.ClassNames = DefaultHighlightClassNames;
    ApplyClassNameList(SplitListMessage(Translate(MessageText(Msg::ClassNameList))),
                       texts_.ClassNames);
}

ConversionContext Session::NewContext(const ConversionChoices& choices) const {
    // Tested before anything is filled in, so a refused combination yields no context at all.
    if (RefusesXhtmlWithTags(settings_, choices))
        throw std::invalid_argument("The tags method makes no XHTML page");
    ConversionContext ctx;
    ctx.ProgramDir = files_.DataDir;
    ctx.StyleName = settings_.StyleName;
    // Here and below, value_or takes the shell's choice where one is set; the members without it
    // come from the settings alone.
    ctx.Options.HighlightMethod = choices.Method.value_or(settings_.HighlightMethod);
    ctx.Options.UseXhtml = choices.UseXhtml.value_or(settings_.UseXhtml);
    ctx.SourceEncoding = choices.Encoding.value_or(settings_.SourceEncoding);
    ctx.Options.PrintRules = choices.PrintRules.value_or(settings_.PrintRules);
    ctx.HtmlExtension = settings_.HtmlExtension;
    ctx.Options.LineNumbers = settings_.LineNumbers;
    ctx.Options.Fragment = settings_.Fragment;
    ctx.TabWidth = settings_.TabWidth;
    ctx.Options.HighlightClassNames = texts_.ClassNames;
    ctx.Options.ApplicationTitle = texts_.ApplicationTitle;
    ctx.ConversionCancelled = cancelled_;
    // A pipe or a device as the source, or a pipe nobody reads as the target, would hold the
    // desktop's worker for as long as it lasts, deaf to Cancel.
    ctx.RegularSourcesOnly = shell_ == SessionShell::Desktop;
    ctx.PipeTargetNeedsReader = shell_ == SessionShell::Desktop;
    return ctx;
}

FinalMessage Session::FinalMessageFor(const CommandOutcome& outcome) {
    // The lambda holds `this` but is called only before FinalMessageOf returns.
    return FinalMessageOf(outcome, [this](const std::string& czech) { return Translate(czech); });
}

std::string Session::Translate(const std::string& czech) {
    // The translator is null before Start and after ReleaseTranslator; the text then comes back
    // unchanged.
    return translator_ ? translator_->TranslateText(czech) : czech;
}

} // namespace kavro
