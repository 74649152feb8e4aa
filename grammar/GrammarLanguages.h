// The languages that tree-sitter grammars highlight, beside the eight scanners of the engine.
//
// The list is data: grammar/grammars.list names every grammar, and the build turns it into the
// table that GrammarLanguages() returns. For each language:
//   GrammarLanguage::Name         the name kavro-cli's -SYNTAX: takes and the settings store
//                                 ("python"); lower case, unique
//   GrammarLanguage::Title        its own name, for the language chooser ("Python")
//   GrammarLanguage::Patterns     its file-name patterns for the open dialog ("*.py;*.pyw")
//   GrammarLanguage::Interpreters the interpreters a "#!" first line names ("python;python3")
// GrammarLanguages()            every language, in the language chooser's order (by title)
// FindGrammarLanguage(name)     the language of a name (ASCII case ignored); nullptr when unknown
// GrammarPatterns()             every language's patterns joined by ";" ("" when there is none)
// GrammarOfFileName(name)       the language whose extensions hold the name's; nullptr: none
// InterpreterOfFirstLine(line)  the program a "#!" line runs ("python3" of "#!/usr/bin/env
// python3") GrammarOfInterpreter(program) the language of that program; nullptr: none A conversion
// takes a chosen grammar in ConversionContext::Grammar (engine/Engine.h): the language's Name, or
// empty for the nine items of today.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace kavro {

/// One language a grammar highlights.
struct GrammarLanguage {
    std::string_view Name;         ///< for -SYNTAX: and the settings, e.g. "python"
    std::string_view Title;        ///< its own name, e.g. "Python"
    std::string_view Patterns;     ///< file-name patterns, e.g. "*.py;*.pyw"
    std::string_view Interpreters; ///< names a "#!" line may give, e.g. "python;python3"
};

/// Every grammar language, in the chooser's order.
std::span<const GrammarLanguage> GrammarLanguages();

/// The language called `name` (ASCII letters in any case); nullptr when there is none.
const GrammarLanguage* FindGrammarLanguage(std::string_view name);

/// Every language's patterns joined by ";", in the chooser's order; "" when there is none.
std::string GrammarPatterns();

/// The language whose patterns hold the extension of `fileName` (from the last dot of its name
/// part on; letters in any case); nullptr for a name without an extension or with one no grammar
/// lists.
const GrammarLanguage* GrammarOfFileName(std::string_view fileName);

/// The name of the program that a first line "#!" runs: the last part of its path, or with
/// /usr/bin/env the first word after env's options and variable settings (env -S splits the rest,
/// so the same rule goes on). Empty when the line is no "#!" line or names nothing.
std::string_view InterpreterOfFirstLine(std::string_view line);

/// The language of an interpreter's name: one that a grammar lists, or that name without the
/// version at its end ("python3.11", "lua5.4"). nullptr when no grammar lists it.
const GrammarLanguage* GrammarOfInterpreter(std::string_view program);

} // namespace kavro
