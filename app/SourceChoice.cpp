/*
 * Converts between the chooser's index and the two settings that store it. Indexes 0 to 8 are the
 * built-in languages and those from 9 on are grammars by position, so each call must get the same
 * grammars in the same order.
 */
#include "SourceChoice.h"

#include "base/Text.h"

namespace kavro {

int SourceChooserIndex(const TSettings& settings, std::span<const GrammarLanguage> grammars) {
    // A name that no grammar bears falls through to DefaultSourceLanguage.
    if (!settings.SourceGrammar.empty()) {
        for (std::size_t i = 0; i < grammars.size(); ++i)
            if (SameTextAscii(grammars[i].Name, settings.SourceGrammar))
                return SourceLanguageItemCount + static_cast<int>(i);
    }
    const std::int32_t index = settings.DefaultSourceLanguage;
    return index >= slAutodetect && index < SourceLanguageItemCount ? index : slAutodetect;
}

SourceChoice SourceChoiceAt(int index, std::span<const GrammarLanguage> grammars) {
    if (index >= slAutodetect && index < SourceLanguageItemCount)
        return {static_cast<TSourceLanguage>(index), {}};
    // Index 10 gives grammar 1. A lower index wraps to a huge number, which the first test below
    // rules out.
    const auto grammar = static_cast<std::size_t>(index - SourceLanguageItemCount);
    if (index >= SourceLanguageItemCount && grammar < grammars.size())
        return {slAutodetect, std::string(grammars[grammar].Name)};
    return {};
}

SourceChoice SettingsSourceChoice(const TSettings& settings,
                                  std::span<const GrammarLanguage> grammars) {
    return SourceChoiceAt(SourceChooserIndex(settings, grammars), grammars);
}

void StoreSourceChoice(int index, std::span<const GrammarLanguage> grammars, TSettings& settings) {
    const SourceChoice choice = SourceChoiceAt(index, grammars);
    // Both fields are written every time: a grammar name left over would win over the language in
    // SourceChooserIndex.
    settings.DefaultSourceLanguage = choice.Language;
    settings.SourceGrammar = choice.Grammar;
}

} // namespace kavro
