// DetectLanguage: the language of a file name, from its extension.
#include "Engine.h"

#include "base/Text.h"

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

} // namespace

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
