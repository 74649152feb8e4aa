/*
 * Loads the program settings from kavro.ini into a TSettings, writes them back through TIniFile,
 * and tells from environment values whether the locale is Czech or Slovak. LoadSettings passes a
 * default with each key, so a missing file or key needs no branch of its own, and then narrows the
 * values that can't be used as written. SaveSettings uses the same section and key names, so a
 * later load finds what it wrote. LocaleIsCzechOrSlovak gives the answer LoadSettings takes as a
 * plain flag, so neither reads the environment itself.
 */
#include "Settings.h"

#include "base/IniFile.h"
#include "base/Text.h"
#include "markup/HtmlStyle.h"

#include <string_view>

namespace kavro {

namespace {

// Section and key names are part of the file format: with a changed name, LoadSettings would miss
// the value in existing files and SaveSettings would add a second key beside it.
constexpr const char* General = "Obecne";
constexpr const char* Conversion = "Konverze";
constexpr const char* Clipboard = "Schranka";
constexpr const char* SourceEncodingKey = "Kodovani zdroje";
constexpr const char* PrintRulesKey = "Pravidla pro tisk";
constexpr const char* SourceGrammarKey = "Gramatika";
constexpr const char* LineNumbersKey = "Cisla radku";
constexpr const char* TabWidthKey = "Sirka tabulatoru";
constexpr const char* FragmentKey = "Fragment";

// Indexed by TSourceEncoding, so the order must follow its enumerators; SourceEncodingToText also
// counts on seUtf8 being the last.
constexpr const char* SourceEncodingTexts[] = {"Auto", "Windows-1250", "UTF-8"};

} // namespace

const char* SourceEncodingToText(TSourceEncoding encoding) {
    return encoding <= seUtf8 ? SourceEncodingTexts[encoding] : SourceEncodingTexts[seAuto];
}

TSourceEncoding TextToSourceEncoding(std::string_view text) {
    // seAuto isn't tried, as its own text and an unknown one end in the same return.
    for (const TSourceEncoding e : {seWindows1250, seUtf8})
        if (SameTextAscii(text, SourceEncodingTexts[e])) return e;
    return seAuto;
}

std::string SettingsFilePath(const std::string& programDir) {
    std::string path = programDir;
    // An empty folder stays empty and gives the relative "kavro.ini"; a slash added here would
    // point at the root folder.
    if (!path.empty() && path.back() != '/') path += '/';
    return path + "kavro.ini";
}

TSettings LoadSettings(const std::string& programDir, bool localeIsCzechOrSlovak,
                       std::string* readError) {
    const TIniFile ini(SettingsFilePath(programDir));
    if (readError != nullptr) *readError = ini.ReadError();
    TSettings s;
    s.UiLanguageFile = ini.ReadString(General, "Jazyk", "Autodetekce");
    s.DefaultSourceLanguage = ini.ReadInteger(General, "Programovaci jazyk", 0);
    s.SourceGrammar = ini.ReadString(General, SourceGrammarKey, "");
    s.StyleName = ini.ReadString(General, "Styl zvyrazneni", "Normal");
    s.HtmlExtension = ini.ReadString(General, "HTML koncovka", "html");
    s.UseXhtml = TextToBool(ini.ReadString(Conversion, "XHTML", "Ne"));
    // Just the low byte is kept: 257 gives 1 and -1 gives 255.
    s.HighlightMethod =
        static_cast<std::uint8_t>(ini.ReadInteger(Conversion, "Metoda zvyrazneni", 2) & 0xFF);
    s.SourceEncoding = TextToSourceEncoding(ini.ReadString(Conversion, SourceEncodingKey, "Auto"));
    s.CopyWithoutBackground = TextToBool(ini.ReadString(Clipboard, "Bez pozadi", "Ne"));
    s.PrintRules = TextToBool(ini.ReadString(Conversion, PrintRulesKey, "Ne"));
    s.LineNumbers = TextToBool(ini.ReadString(Conversion, LineNumbersKey, "Ne"));
    // Checked as a signed number before the cast, so -4 becomes 0 and not a huge unsigned width.
    const auto tabWidth = ini.ReadInteger(Conversion, TabWidthKey, 0);
    s.TabWidth = tabWidth >= 1 && tabWidth <= static_cast<int>(MaxTabWidth)
                     ? static_cast<unsigned>(tabWidth)
                     : 0;
    s.Fragment = TextToBool(ini.ReadString(Conversion, FragmentKey, "Ne"));
    // A language file lies in jazyky/: a value that names anything else ("../../etc/passwd")
    // is refused, and the language follows the locale as without a setting.
    if (UpperAscii(s.UiLanguageFile) == "AUTODETEKCE" || !IsPlainFileName(s.UiLanguageFile))
        s.UiLanguageFile = localeIsCzechOrSlovak ? "czech.lng" : "english.lng";
    return s;
}

void SaveSettings(const std::string& programDir, const TSettings& settings, bool readOnlyMode) {
    if (readOnlyMode) return;
    // Opened on the existing file, so its other lines survive; keys it lacks are added in the
    // order of these calls.
    TIniFile ini(SettingsFilePath(programDir));
    ini.WriteString(General, "Jazyk", settings.UiLanguageFile);
    ini.WriteInteger(General, "Programovaci jazyk", settings.DefaultSourceLanguage);
    ini.WriteString(General, SourceGrammarKey, settings.SourceGrammar);
    ini.WriteString(General, "Styl zvyrazneni", settings.StyleName);
    ini.WriteString(General, "HTML koncovka", settings.HtmlExtension);
    ini.WriteString(Conversion, "XHTML", BoolToText(settings.UseXhtml));
    ini.WriteInteger(Conversion, "Metoda zvyrazneni", settings.HighlightMethod);
    ini.WriteString(Conversion, SourceEncodingKey, SourceEncodingToText(settings.SourceEncoding));
    ini.WriteString(Conversion, PrintRulesKey, BoolToText(settings.PrintRules));
    ini.WriteString(Conversion, LineNumbersKey, BoolToText(settings.LineNumbers));
    ini.WriteInteger(Conversion, TabWidthKey, static_cast<int>(settings.TabWidth));
    ini.WriteString(Conversion, FragmentKey, BoolToText(settings.Fragment));
    ini.WriteString(Clipboard, "Bez pozadi", BoolToText(settings.CopyWithoutBackground));
    ini.UpdateFile();
}

bool LocaleIsCzechOrSlovak(const char* lcAll, const char* lcMessages, const char* lang) {
    std::string_view locale;
    // The first value set decides even when it names no language: "C" in lcAll hides "cs_CZ" in
    // lang.
    for (const char* value : {lcAll, lcMessages, lang}) {
        if (value != nullptr && *value != '\0') {
            locale = value;
            break;
        }
    }
    // language[_territory][.codeset][@modifier]; "C", "POSIX" and unset name no language.
    const std::string_view language = locale.substr(0, locale.find_first_of("_.@"));
    // The whole language part is compared: "cs_CZ.UTF-8" gives "cs" and matches, "csb_PL" gives
    // "csb" and doesn't.
    return SameTextAscii(language, "cs") || SameTextAscii(language, "sk");
}

} // namespace kavro
