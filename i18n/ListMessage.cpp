/*
 * Turns one translated text into its list of parts, cutting at semicolons.
 */
#include "ListMessage.h"

#include "QorTranslator.h"

namespace kavro {

std::vector<std::string> SplitListMessage(const std::string& translated) {
    std::vector<std::string> parts;
    std::string current;
    // The added ";" closes the last part, so "a; b" gives "a" and "b", and an empty text gives one
    // empty part.
    for (const char c : translated + ';') {
        if (c != ';') {
            current += c;
            continue;
        }
        const std::size_t start = current.find_first_not_of(" \t");
        parts.push_back(start == std::string::npos ? std::string() : current.substr(start));
        current.clear();
    }
    return parts;
}

std::vector<std::string> TranslateListMessage(TQorTranslator& translator,
                                              const std::string& message) {
    return SplitListMessage(translator.TranslateText(message));
}

} // namespace kavro
