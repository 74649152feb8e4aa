/*
 * Builds texts that depend on the chosen language: item lists completed from Czech, the open
 * dialog's filter, class names and the application title. The functions keep no state and work
 * only on what they are handed. The filter takes its language descriptions by position, so the
 * order of its pattern table and of the language items must agree.
 */
#include "RefreshTexts.h"

#include "base/Text.h"

#include <algorithm>

namespace kavro {

std::vector<std::string> SourceLanguageItems(const std::vector<std::string>& translated,
                                             const std::vector<std::string>& czech) {
    return ListItemsOrCzech(translated, czech, slText + 1);
}

// The result has exactly `count` items: extra translations are cut, gaps are filled from the same
// index in `czech`, then with empty strings. For count 3, {A} and {x, y} give {A, y, ""}.
std::vector<std::string> ListItemsOrCzech(const std::vector<std::string>& translated,
                                          const std::vector<std::string>& czech,
                                          std::size_t count) {
    std::vector<std::string> items(
        translated.begin(),
        translated.begin() + static_cast<std::ptrdiff_t>(std::min(translated.size(), count)));
    for (std::size_t i = items.size(); i < count; ++i)
        items.push_back(i < czech.size() ? czech[i] : std::string());
    return items;
}

namespace {

// The patterns a display text lists: all of them, or the first ones up to the limit (whole
// patterns) followed by an ellipsis, so that a long list still fits the dialog's list of entries.
std::string ShownPatterns(const std::string& patterns) {
    if (patterns.size() <= MaxShownPatternsLength) return patterns;
    // Cuts behind the last ";" found at or before the limit. If the limit were 10,
    // "*.ab;*.cd;*.ef" would keep "*.ab;*.cd;" and then the ellipsis. Without such a ";" only the
    // ellipsis is shown.
    const std::size_t cut = patterns.rfind(';', MaxShownPatternsLength);
    return patterns.substr(0, cut == std::string::npos ? 0 : cut + 1) + "\x85"; // "…"
}

} // namespace

OpenDialogFilterText OpenDialogFilter(const std::vector<std::string>& languageItems,
                                      const FilterDescriptions& descriptions,
                                      std::string_view otherPatterns) {
    // Pattern i belongs to languageItems[i + 1]; item 0 gets no entry. A new pattern must be
    // inserted at the matching place.
    static const char* const languagePatterns[] = {
        "*.asm", "*.c;*.cpp;*.h;*.hpp", "*.java", "*.js", "*.pas;*.dpr;*.dpk", "*.vbs", "*.bas",
        "*.txt",
    };
    struct Entry {
        std::string Description, Patterns;
    };
    std::vector<Entry> entries;
    for (std::size_t i = 0; i < std::size(languagePatterns); ++i)
        entries.push_back({i + 1 < languageItems.size() ? languageItems[i + 1] : std::string(),
                           languagePatterns[i]});
    if (!otherPatterns.empty())
        entries.push_back({descriptions.OtherLanguages, std::string(otherPatterns)});
    entries.push_back({descriptions.IncludeFiles, "*.inc"});
    entries.push_back({descriptions.BackupFiles, "*.bak"});
    // Joined before its own entry is added, so it holds the patterns of the entries above and not
    // itself.
    std::string known;
    for (const Entry& entry : entries)
        known += (known.empty() ? "" : ";") + entry.Patterns;
    entries.push_back({descriptions.AllKnownFiles, known});

    // Each entry is "description (patterns)|patterns|". Only the shown half may be shortened; the
    // half behind the first "|" keeps the full list.
    OpenDialogFilterText text;
    for (const Entry& entry : entries)
        text.Filter +=
            entry.Description + " (" + ShownPatterns(entry.Patterns) + ")|" + entry.Patterns + "|";
    text.Filter += descriptions.AllFiles + " (*.*)|*.*";
    // The known files entry is last in `entries`, so the size is its position counted from 1: 12
    // with other patterns, 11 without.
    text.AllKnownFilesIndex = static_cast<int>(entries.size());
    return text;
}

void ApplyClassNameList(const std::vector<std::string>& parts,
                        std::array<std::string, HighlightItemCount>& names) {
    // Names beyond the end of a short list keep their present value, and surplus parts are
    // ignored.
    const std::size_t n = std::min(parts.size(), names.size());
    std::copy_n(parts.begin(), n, names.begin());
}

std::string TranslatedApplicationTitle(const TLanguageTemplate& items) {
    // Stays the result when no item matches; if several match, the last one wins.
    std::string title = "Kavro";
    for (const TTemplateItem& item : items) {
        if (item.Kind != ikComponent || item.Translation.empty()) continue;
        const std::string_view path = TrimBlanks(item.Text);
        const auto dot = path.find('.');
        if (dot == std::string_view::npos) continue;
        // The form, then the property; a second "." would name a component of the form.
        if (SameTextAscii(TrimBlanks(path.substr(0, dot)), "MainForm") &&
            SameTextAscii(TrimBlanks(path.substr(dot + 1)), "Caption"))
            title = item.Translation;
    }
    return title;
}

} // namespace kavro
