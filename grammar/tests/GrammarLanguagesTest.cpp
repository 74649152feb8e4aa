// The grammar list and the two ways a source finds its grammar.
#include "grammar/GrammarLanguages.h"

#include <gtest/gtest.h>

namespace kavro {
namespace {

TEST(GrammarLanguages, NamesAreUniqueAndFoundInAnyCase) {
    // A lower bound, so adding a language does not break the test; a failure ends the test here.
    ASSERT_GE(GrammarLanguages().size(), 24U);
    for (const GrammarLanguage& language : GrammarLanguages()) {
        // Comparing addresses is what proves uniqueness: of two entries with one name the search
        // returns the first, and the second would fail here.
        EXPECT_EQ(FindGrammarLanguage(language.Name), &language) << language.Name;
        EXPECT_FALSE(language.Title.empty()) << language.Name;
        EXPECT_FALSE(language.Patterns.empty()) << language.Name;
    }
    EXPECT_EQ(FindGrammarLanguage("PyThOn"), FindGrammarLanguage("python"));
    // "pytho" and "python " make sure that the whole name has to match, with no prefix search and
    // no trimming.
    for (const char* unknown : {"", "pytho", "python ", "cpp", "javascript", "c"})
        EXPECT_EQ(FindGrammarLanguage(unknown), nullptr) << unknown;
}

TEST(GrammarLanguages, ExtensionsAndFirstLinesFindTheirGrammar) {
    struct Case {
        const char* fileName;
        const char* grammar; ///< nullptr: none
    };
    // "dir.rs/a.PY" has a dot in its directory that must not count, and "a.py/" has an empty name
    // part.
    const Case byName[] = {
        {"a.py", "python"},    {"dir.rs/a.PY", "python"}, {"x/main.rs", "rust"},
        {"a.tsx", "tsx"},      {"a.ts", "typescript"},    {"a.go", "go"},
        {"Makefile", nullptr}, {"a.", nullptr},           {"a.py/", nullptr},
        {".py", "python"},     {"a.pyx", nullptr},        {"a.txt", nullptr},
        {"a.cpp", nullptr},    {"a.yml", "yaml"},         {"a.md", "markdown"},
    };
    for (const Case& c : byName) {
        const GrammarLanguage* found = GrammarOfFileName(c.fileName);
        // No grammar is written as "-" on both sides, so a null pointer is not read and a failure
        // prints both names.
        EXPECT_EQ(found ? std::string(found->Name) : "-", c.grammar ? c.grammar : "-")
            << c.fileName;
    }

    struct Line {
        const char* line;
        const char* program;
        const char* grammar;
    };
    // The "-u" after python3.11 belongs to Python, as env's options end at the program. For node
    // and tool the program is found although no grammar lists it.
    const Line lines[] = {
        {"#!/usr/bin/python3\n", "python3", "python"},
        {"#! /usr/bin/env python3.11 -u", "python3.11", "python"},
        {"#!/usr/bin/env -S ruby -w\r\n", "ruby", "ruby"},
        {"#!/usr/bin/env -u HOME LANG=C lua5.4", "lua5.4", "lua"},
        {"#!/bin/sh -e", "sh", "bash"},
        {"#!/usr/bin/env", "", nullptr},
        {"#!/usr/bin/env node", "node", nullptr},
        {"# !/bin/bash", "", nullptr},
        {"", "", nullptr},
        {"#!/opt/tool", "tool", nullptr},
    };
    for (const Line& l : lines) {
        EXPECT_EQ(InterpreterOfFirstLine(l.line), l.program) << l.line;
        const GrammarLanguage* found = GrammarOfInterpreter(InterpreterOfFirstLine(l.line));
        EXPECT_EQ(found ? std::string(found->Name) : "-", l.grammar ? l.grammar : "-") << l.line;
    }
}

TEST(GrammarLanguages, PatternsJoinEveryLanguagesPatterns) {
    const std::string all = GrammarPatterns();
    for (const GrammarLanguage& language : GrammarLanguages())
        EXPECT_NE(all.find(language.Patterns), std::string::npos) << language.Name;
    // Two separators in a row would mean a language with empty patterns or a ';' left at the end
    // of one.
    EXPECT_EQ(all.find(";;"), std::string::npos);
}

} // namespace
} // namespace kavro
