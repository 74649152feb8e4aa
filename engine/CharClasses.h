// Character classes of the scanners: which bytes separate words, which the line conversion escapes
// and which start a scanner's own separator rule. One 256-entry table per scanner, built at compile
// time, so the hot loop spends one load per byte on classification.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace kavro {

/// The 25 characters that separate words in every scanner: TAB and the 24 printable ones, so
/// that the first word of a tab-indented line is classified like any other.
inline constexpr std::string_view SeparatorChars = "\t !\"&'()*+,-./:;<=>?@[]{}";

static_assert(SeparatorChars.size() == 25);

enum CharClass : std::uint8_t {
    ccWord,      ///< belongs to a word
    ccSeparator, ///< a separator without a rule: copied
    ccEscape,    ///< "&", "<" or ">": written as an entity
    ccRule,      ///< a separator that one of the scanner's rules may act on
    ccLineEnd,   ///< LF, which never stands inside a line; also the reader's end-of-buffer mark
};

using CharClassTable = std::array<CharClass, 256>;

/// The table of a scanner: `separators` separate, `ruleChars` (all of them separators) go through
/// the scanner's separator rules, and every other byte is a word character.
constexpr CharClassTable MakeCharClasses(std::string_view separators, std::string_view ruleChars) {
    CharClassTable table{};
    for (auto& entry : table)
        entry = ccWord;
    for (char c : separators)
        table[static_cast<unsigned char>(c)] = ccSeparator;
    for (char c : ruleChars)
        table[static_cast<unsigned char>(c)] = ccRule;
    for (char c : std::string_view("&<>"))
        table[static_cast<unsigned char>(c)] = ccEscape;
    table['\n'] = ccLineEnd;
    return table;
}

inline constexpr CharClassTable PlainSeparatorClasses = MakeCharClasses(SeparatorChars, "");
static_assert(PlainSeparatorClasses[' '] == ccSeparator);
static_assert(PlainSeparatorClasses['\t'] == ccSeparator);
static_assert(PlainSeparatorClasses['#'] == ccWord && PlainSeparatorClasses['$'] == ccWord);
static_assert(PlainSeparatorClasses['\\'] == ccWord && PlainSeparatorClasses['|'] == ccWord);
static_assert(PlainSeparatorClasses['@'] == ccSeparator &&
              PlainSeparatorClasses['}'] == ccSeparator);
static_assert(PlainSeparatorClasses[0xE8] == ccWord && PlainSeparatorClasses[0x7F] == ccWord);
static_assert(PlainSeparatorClasses['&'] == ccEscape && PlainSeparatorClasses['\n'] == ccLineEnd);

} // namespace kavro
