// The grammar languages, from the table the build generates out of grammars.list, and the two
// ways a source finds its grammar: the extension and the "#!" line.
#include "GrammarLanguages.h"

#include "GrammarTable.h"

#include <algorithm>

namespace kavro {
namespace {

// Only the 26 ASCII capitals change. Bytes of other letters pass as they are, so the result does
// not depend on the locale.
char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The sizes are compared first because std::equal reads as many characters of `b` as `a` has.
bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return LowerAscii(x) == LowerAscii(y);
           });
}

/// Whether the ";"-separated `list` holds `item`, by `same`.
template <class Same>
bool ListHolds(std::string_view list, std::string_view item, Same same) {
    while (!list.empty()) {
        // The last entry has no ';' after it, so find gives npos and min turns that into the
        // rest's length. With "*.py;*.pyw" the first end is 4 and five characters go; then end is
        // 5 and min(6, 5) empties the list, as remove_prefix must not go past the end.
        const auto end = std::min(list.find(';'), list.size());
        if (same(list.substr(0, end), item)) return true;
        list.remove_prefix(std::min(end + 1, list.size()));
    }
    return false;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

/// The next word of `line` (blanks separate them), taken off its front.
std::string_view NextWord(std::string_view& line) {
    while (!line.empty() && IsBlank(line.front()))
        line.remove_prefix(1);
    std::size_t end = 0;
    while (end < line.size() && !IsBlank(line[end]))
        ++end;
    // An empty word means the line is used up; InterpreterOfFirstLine ends its loop on that.
    const std::string_view word = line.substr(0, end);
    line.remove_prefix(end);
    return word;
}

// A path that ends in '/' gives an empty name. Only '/' separates here, not a backslash.
std::string_view LastPathPart(std::string_view path) {
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

} // namespace

std::span<const GrammarLanguage> GrammarLanguages() {
    return {GeneratedGrammarLanguages.data(), GeneratedGrammarLanguages.size()};
}

const GrammarLanguage* FindGrammarLanguage(std::string_view name) {
    // The loop variable is a reference into the generated table, so the pointer returned stays
    // valid after the call.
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

const GrammarLanguage* GrammarOfFileName(std::string_view fileName) {
    const std::string_view name = LastPathPart(fileName);
    const auto dot = name.rfind('.');
    // "a." has nothing after its dot and finds no grammar, while ".py" counts as a name with the
    // extension "py".
    if (dot == std::string_view::npos || dot + 1 == name.size()) return nullptr;
    const std::string_view extension = name.substr(dot + 1);
    const auto sameExtension = [extension](std::string_view pattern, std::string_view) {
        // The 2 stands for the leading "*.": "py" fits the four characters of "*.py" but not
        // "*.pyw". A pattern of another shape, such as a whole file name, does not match here.
        return pattern.size() == extension.size() + 2 && pattern.starts_with("*.") &&
               SameName(pattern.substr(2), extension);
    };
    for (const GrammarLanguage& language : GrammarLanguages())
        if (ListHolds(language.Patterns, extension, sameExtension)) return &language;
    return nullptr;
}

std::string_view InterpreterOfFirstLine(std::string_view line) {
    if (!line.starts_with("#!")) return {};
    line.remove_prefix(2);
    // The caller may pass more than one line; what follows the first LF is cut off, and then the
    // CR of a CR LF end.
    line = line.substr(0, std::min(line.find('\n'), line.size()));
    if (line.ends_with('\r')) line.remove_suffix(1);
    std::string_view program = LastPathPart(NextWord(line));
    if (program != "env") return program;
    // env's own options come first ("-S" splits what follows into words, which the words here
    // already are; "-u NAME" and the like take a word), then variable settings (NAME=value).
    for (;;) {
        const std::string_view word = NextWord(line);
        if (word.empty()) return {};
        // These options have their value in the next word, which must go too or it would pass for
        // the program. In "-u HOME LANG=C lua5.4" the word HOME is dropped here, LANG=C by its
        // '=', and lua5.4 is returned.
        if (word == "-u" || word == "-C" || word == "--unset" || word == "--chdir") {
            NextWord(line);
            continue;
        }
        if (word.starts_with('-') || word.find('=') != std::string_view::npos) continue;
        return LastPathPart(word);
    }
}

const GrammarLanguage* GrammarOfInterpreter(std::string_view program) {
    if (program.empty()) return nullptr;
    // Digits and dots are taken off the end: "python3.11" becomes "python" and "lua5.4" becomes
    // "lua".
    std::string_view unversioned = program;
    while (!unversioned.empty() &&
           ((unversioned.back() >= '0' && unversioned.back() <= '9') || unversioned.back() == '.'))
        unversioned.remove_suffix(1);
    const auto same = [](std::string_view a, std::string_view b) { return a == b; };
    // The full name is tried against every language before the shortened one, so a listed
    // "python3" wins over a mere "python". A name made of digits and dots alone shortens to
    // nothing and is skipped.
    for (const std::string_view name : {program, unversioned}) {
        if (name.empty()) continue;
        for (const GrammarLanguage& language : GrammarLanguages())
            if (ListHolds(language.Interpreters, name, same)) return &language;
    }
    return nullptr;
}

} // namespace kavro
