// DetectLanguage and DetectSyntax: the language of a source, from its name and its first line.
#include "Engine.h"

#include "base/Text.h"
#include "grammar/GrammarLanguages.h"

#include <array>

namespace kavro {
namespace {

struct ExtensionRow {
    std::string_view Patterns;
    TSourceLanguage Language;
};

// Tried in this order; the first row whose list holds the extension decides.
constexpr std::array<ExtensionRow, 7> ExtensionRows{{
    {"*.asm", slAssembler},
    {"*.bas", slVisualBasic},
    {"*.vbs", slVBScript},
    {"*.c;*.cpp;*.h;*.hpp", slCpp},
    {"*.js", slJavaScript},
    {"*.java", slJava},
    {"*.pas;*.dpr;*.dpk", slPascal},
}};

// Tried afterwards, whatever the rows gave.
constexpr std::string_view TextPatterns = "*.txt";

bool ListHolds(std::string_view patterns, std::string_view probe) {
    return (UpperAscii(patterns) + ";").find(probe) != std::string::npos;
}

/// Whether the name part of `FileName` has a dot, which begins its extension.
bool HasExtension(std::string_view FileName) {
    const auto dot = FileName.rfind('.');
    const auto folder = FileName.rfind('/');
    return dot != std::string_view::npos && (folder == std::string_view::npos || dot > folder);
}

/// Whether the name has a page's extension (".html", ".htm", ".xhtml", ".xht"): a page is what a
/// conversion writes, so it is never taken for a source by its name or its first line, and a batch
/// never takes the pages beside its sources for sources. HTML is converted when it is chosen.
bool IsPageName(std::string_view FileName) {
    if (!HasExtension(FileName)) return false;
    const std::string extension = UpperAscii(FileName.substr(FileName.rfind('.') + 1));
    for (const std::string_view page : {"HTML", "HTM", "XHTML", "XHT"})
        if (extension == page) return true;
    return false;
}

// The interpreters of a "#!" line that stand for one of the eight.
constexpr std::array<std::string_view, 2> JavaScriptInterpreters{"node", "nodejs"};

} // namespace

bool FirstLineDecides(std::string_view FileName) {
    if (!HasExtension(FileName)) return true;
    return DetectLanguage(FileName) == slUnknown && !IsPageName(FileName) &&
           GrammarOfFileName(FileName) == nullptr;
}

SourceSyntax DetectSyntax(std::string_view FileName, std::string_view FirstLine) {
    const TSourceLanguage eight = DetectLanguage(FileName);
    if (HasExtension(FileName) && eight != slUnknown) return {eight, nullptr};
    if (IsPageName(FileName)) return {slUnknown, nullptr};
    if (const GrammarLanguage* grammar = GrammarOfFileName(FileName)) return {slUnknown, grammar};
    const std::string_view program = InterpreterOfFirstLine(FirstLine);
    if (const GrammarLanguage* grammar = GrammarOfInterpreter(program)) return {slUnknown, grammar};
    for (const std::string_view name : JavaScriptInterpreters)
        if (program == name) return {slJavaScript, nullptr};
    return {eight, nullptr};
}

TSourceLanguage DetectLanguage(std::string_view FileName) {
    // The extension runs from the last dot to the end, when that dot stands in the name part,
    // after the last "/" (a backslash and a colon are ordinary characters of a name).
    std::string_view extension;
    const auto dot = FileName.rfind('.');
    const auto folder = FileName.rfind('/');
    if (dot != std::string_view::npos && (folder == std::string_view::npos || dot > folder))
        extension = FileName.substr(dot);

    // An empty extension gives the probe ";", which every list holds: such a name is plain text.
    const std::string probe = UpperAscii(extension) + ";";
    TSourceLanguage result = slUnknown;
    for (const ExtensionRow& row : ExtensionRows) {
        if (ListHolds(row.Patterns, probe)) {
            result = row.Language;
            break;
        }
    }
    if (ListHolds(TextPatterns, probe)) result = slText;
    return result;
}

} // namespace kavro
