// The program settings file kavro.ini beside the executable.
#pragma once

#include "base/Types.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace kavro {

/// The program settings, with their defaults.
struct TSettings {
    std::string UiLanguageFile = "Autodetekce"; ///< file name in jazyky/, or "Autodetekce"
    std::int32_t DefaultSourceLanguage = 0;     ///< TSourceLanguage index of the chooser
    /// "Gramatika" in [Obecne]: the name of the grammar language chosen in the chooser, or empty
    /// for one of the nine languages of DefaultSourceLanguage. A name that names no grammar
    /// leaves DefaultSourceLanguage in force.
    std::string SourceGrammar;
    std::string StyleName = "Normal";
    std::string HtmlExtension = "html"; ///< without the dot
    bool UseXhtml = false;
    std::uint8_t HighlightMethod = 2;        ///< THighlightMethod, low 8 bits of the number read
    TSourceEncoding SourceEncoding = seAuto; ///< "Kodovani zdroje" in [Konverze]
    bool CopyWithoutBackground = false; ///< "Bez pozadi" in [Schranka]: copies drop backgrounds
    bool PrintRules = false;  ///< "Pravidla pro tisk" in [Konverze]: class sheets hold print rules
    bool LineNumbers = false; ///< "Cisla radku" in [Konverze]
    /// "Sirka tabulatoru" in [Konverze]: TABs become spaces to every TabWidth-th column, 1 to
    /// MaxTabWidth; 0 (also for any other number read): TABs stay.
    unsigned TabWidth = 0;
    bool Fragment = false; ///< "Fragment" in [Konverze]: pages are their <pre> element alone
};

/// The widest tab stops offered.
inline constexpr unsigned MaxTabWidth = 16;

/// The text of a source encoding in kavro.ini: "Auto", "Windows-1250" or "UTF-8".
const char* SourceEncodingToText(TSourceEncoding encoding);
/// The source encoding of its text, letters in any case; anything else is seAuto.
TSourceEncoding TextToSourceEncoding(std::string_view text);

/// ProgramDir + "kavro.ini".
std::string SettingsFilePath(const std::string& programDir);

/// Reads kavro.ini (missing: defaults) and settles "Autodetekce", and a language that names no
/// file of its own inside jazyky/: czech.lng when the locale's language is Czech or Slovak,
/// english.lng otherwise. A file that is there but cannot be read, or is larger than
/// IniMaxFileSize, gives the defaults too; `readError`, when given, then receives
/// "Unable to read %s: <reason>" naming it (otherwise it is cleared).
TSettings LoadSettings(const std::string& programDir, bool localeIsCzechOrSlovak,
                       std::string* readError = nullptr);

/// Writes the settings, leaving every other line of the file alone; nothing in read-only mode.
/// Throws EInOutError "Unable to write to %s"; the old file stays whole.
void SaveSettings(const std::string& programDir, const TSettings& settings, bool readOnlyMode);

/// True when the system locale's language is Czech or Slovak, read from LC_ALL, LC_MESSAGES and
/// LANG in that order (the first that is set and not empty), as Qt reads the system locale.
bool LocaleIsCzechOrSlovak(const char* lcAll, const char* lcMessages, const char* lang);

} // namespace kavro
