// What the language chooser's items stand for: the nine items of TSourceLanguage (automatic
// detection to plain text) at their indexes, then the grammar languages in their own order.
// kavro.ini keeps the nine's index in "Programovaci jazyk" and a grammar's name in "Gramatika",
// so a file written before the grammars keeps its meaning.
#pragma once

#include "base/Types.h"
#include "grammar/GrammarLanguages.h"
#include "settings/Settings.h"

#include <span>
#include <string>

namespace kavro {

/// The chooser's items before the grammars: one per TSourceLanguage from slAutodetect to slText.
inline constexpr int SourceLanguageItemCount = slText + 1;

/// What one item of the language chooser converts with.
struct SourceChoice {
    TSourceLanguage Language = slAutodetect; ///< one of the nine; slAutodetect for a grammar
    std::string Grammar; ///< the grammar's Name (ConversionContext::Grammar); empty for the nine
    bool operator==(const SourceChoice&) const = default;
};

/// The chooser's item for the settings: the grammar that SourceGrammar names (ASCII case
/// ignored), or else DefaultSourceLanguage, automatic detection when that lies outside the nine.
int SourceChooserIndex(const TSettings& settings, std::span<const GrammarLanguage> grammars);

/// What chooser item `index` stands for; an index that is no item is automatic detection.
SourceChoice SourceChoiceAt(int index, std::span<const GrammarLanguage> grammars);

/// The settings' choice as a shell converts with it when nothing overrides it: the grammar that
/// SourceGrammar names, or else DefaultSourceLanguage (automatic detection outside the nine).
SourceChoice SettingsSourceChoice(const TSettings& settings,
                                  std::span<const GrammarLanguage> grammars);

/// Keeps chooser item `index` in the settings: one of the nine as its index with no grammar, a
/// grammar as its Name with the index of automatic detection (what a program without the grammar
/// falls back to).
void StoreSourceChoice(int index, std::span<const GrammarLanguage> grammars, TSettings& settings);

} // namespace kavro
