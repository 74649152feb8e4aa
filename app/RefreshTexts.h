// The texts the main window composes itself after every translation run: the source-language
// items, the open dialog's filter and the CSS class names; and the application title as a shell
// without windows has it. Windows-1250 throughout.
#pragma once

#include "base/Types.h"
#include "i18n/QorTranslator.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace kavro {

/// The first `count` parts of a translated list; a position the translation lacks keeps the part
/// of the Czech list (`czech`), and parts after the last position are not used.
std::vector<std::string> ListItemsOrCzech(const std::vector<std::string>& translated,
                                          const std::vector<std::string>& czech, std::size_t count);

/// The nine items of the language chooser, one per TSourceLanguage from slAutodetect to slText,
/// from the parts of the translated list. A translation with fewer parts keeps the Czech names
/// (`czech`, the parts of the untranslated list) for the positions it lacks; parts after the ninth
/// would offer languages that do not exist and are not used.
std::vector<std::string> SourceLanguageItems(const std::vector<std::string>& translated,
                                             const std::vector<std::string>& czech);

/// The translated descriptions of the open dialog's entries that are no item of the chooser.
struct FilterDescriptions {
    std::string OtherLanguages, IncludeFiles, BackupFiles, AllKnownFiles, AllFiles;
};

/// The open dialog's filter, "display|patterns|display|patterns|...", and its entry chosen after
/// every refresh (all known files), counted from 1.
struct OpenDialogFilterText {
    std::string Filter;
    int AllKnownFilesIndex = 0;
};

/// The most characters of patterns that a display text of the open dialog lists (every entry of
/// the nine languages lists them all).
inline constexpr std::size_t MaxShownPatternsLength = 100;

/// The open dialog's entries: items 1 to 8 of the language chooser with their patterns, the other
/// languages with `otherPatterns` (the grammars' patterns, "*.py;*.rs"; no entry when there are
/// none), include files, backup files, all known files (every pattern before it) and all files.
/// Each display text but the last is the description, " (", the patterns and ")", the patterns
/// cut after MaxShownPatternsLength characters at a whole pattern, with "…" (Windows-1250) for the
/// rest; the last ends in " (*.*)".
OpenDialogFilterText OpenDialogFilter(const std::vector<std::string>& languageItems,
                                      const FilterDescriptions& descriptions,
                                      std::string_view otherPatterns);

/// Puts the first six parts of the split class-name list into `names`, in category order; entries
/// without a part keep their values, parts after the sixth are not used.
void ApplyClassNameList(const std::vector<std::string>& parts,
                        std::array<std::string, HighlightItemCount>& names);

/// The main window's caption as a translation run leaves it: the last non-empty translation of a
/// component item whose path is MainForm.Caption (names without regard to ASCII case, blanks
/// around the parts ignored), else its designed caption "Kavro".
std::string TranslatedApplicationTitle(const TLanguageTemplate& items);

} // namespace kavro
