#include "Session.h"

#include "base/FileNames.h"
#include "i18n/Messages.h"

namespace kavro {

void ClampStartingSettings(TSettings& settings) {
    if (settings.DefaultSourceLanguage < slAutodetect || settings.DefaultSourceLanguage > slText)
        settings.DefaultSourceLanguage = slAutodetect;
}

std::string SessionLanguageFile(const ProgramFiles& files, const TSettings& settings) {
    std::string languageFile = files.LanguageFile(settings.UiLanguageFile);
    if (!RegularFileExists(languageFile)) languageFile = files.LanguageFile("czech.lng");
    return languageFile;
}

void PrepareTranslator(TQorTranslator& translator) {
    translator.SetSeparator(";");
}

bool RefusesXhtmlWithTags(const TSettings& settings, const ConversionChoices& choices) {
    return choices.Method == hmHtmlTags && choices.UseXhtml.value_or(settings.UseXhtml);
}

ConversionContext SessionConversionContext(const ProgramFiles& files, const TSettings& settings,
                                           const ConversionChoices& choices,
                                           const SessionTexts& texts, SessionShell shell,
                                           std::atomic<bool>* cancelled) {
    ConversionContext ctx;
    ctx.ProgramDir = files.DataDir;
    ctx.StyleName = settings.StyleName;
    ctx.Options.HighlightMethod = choices.Method.value_or(settings.HighlightMethod);
    ctx.Options.UseXhtml = choices.UseXhtml.value_or(settings.UseXhtml);
    ctx.SourceEncoding = choices.Encoding.value_or(settings.SourceEncoding);
    ctx.HtmlExtension = settings.HtmlExtension;
    ctx.Options.LineNumbers = choices.LineNumbers.value_or(settings.LineNumbers);
    ctx.Options.Fragment = choices.Fragment.value_or(settings.Fragment);
    ctx.TabWidth = choices.TabWidth.value_or(settings.TabWidth);
    ctx.Options.HighlightClassNames = texts.ClassNames;
    ctx.Options.ApplicationTitle = texts.ApplicationTitle;
    ctx.ConversionCancelled = cancelled;
    ctx.RegularSourcesOnly = shell == SessionShell::Desktop;
    ctx.PipeTargetNeedsReader = shell == SessionShell::Desktop;
    return ctx;
}

std::string BatchFinalMessage(const BatchOutcome& outcome,
                              const std::function<std::string(const std::string&)>& translate) {
    if (outcome.Failed) return translate(MessageText(Msg::ConversionErrors));
    if (outcome.Cancelled) return translate(MessageText(Msg::ConversionCancelled));
    return FormatMessageArg(translate(MessageText(FilesConvertedMessage(outcome.Count))), 'd',
                            std::to_string(outcome.Count));
}

} // namespace kavro
