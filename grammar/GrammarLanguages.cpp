// The grammar languages, from the table the build generates out of grammars.list.
#include "GrammarLanguages.h"

#include "GrammarTable.h"

#include <algorithm>

namespace kavro {
namespace {

bool SameName(std::string_view a, std::string_view b) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return lower(x) == lower(y); });
}

} // namespace

std::span<const GrammarLanguage> GrammarLanguages() {
    return {GeneratedGrammarLanguages.data(), GeneratedGrammarLanguages.size()};
}

const GrammarLanguage* FindGrammarLanguage(std::string_view name) {
    for (const GrammarLanguage& language : GrammarLanguages())
        if (SameName(language.Name, name)) return &language;
    return nullptr;
}

std::string GrammarPatterns() {
    std::string patterns;
    for (const GrammarLanguage& language : GrammarLanguages()) {
        if (!patterns.empty()) patterns += ';';
        patterns += language.Patterns;
    }
    return patterns;
}

} // namespace kavro
