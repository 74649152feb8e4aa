// What the build generates for each grammar beside its table entry: its language and the text of
// its highlights. Internal to the grammar library.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

struct TSLanguage;

namespace kavro {

struct GrammarSource {
    const TSLanguage* (*Language)();
    std::string_view Highlights; ///< the query files, one after another
};

} // namespace kavro

#include "GrammarTable.h"

namespace kavro {

/// One for each entry of GeneratedGrammarLanguages, in its order.
extern const std::array<GrammarSource, GeneratedGrammarLanguages.size()> GeneratedGrammarSources;

} // namespace kavro
