// DetectLanguage: extension rows in order, plain text afterwards, empty and bare-dot extensions;
// DetectSyntax: the grammars and the "#!" line after them.
#include "engine/Engine.h"
#include "grammar/GrammarLanguages.h"

#include <gtest/gtest.h>

namespace kavro {
namespace {

TEST(DetectLanguage, Extensions) {
    struct Case {
        std::string_view Name;
        TSourceLanguage Language;
    };
    const Case cases[] = {
        {"a.asm", slAssembler},
        {"A.ASM", slAssembler},
        {"m.bas", slVisualBasic},
        {"s.vbs", slVBScript},
        {"a.c", slCpp},
        {"a.cpp", slCpp},
        {"a.h", slCpp},
        {"a.HPP", slCpp},
        {"x.js", slJavaScript},
        {"X.java", slJava},
        {"UNIT1.PAS", slPascal},
        {"p.dpr", slPascal},
        {"x.Dpk", slPascal},
        {"a.txt", slText},
        {"a.TxT", slText},
        {"readme", slText},
        {"dir/readme", slText},
        {"notes.", slUnknown},
        {"page.htm", slUnknown},
        {"a.pp", slUnknown},
        {"a.cp", slUnknown},
        {"a.c;", slUnknown},
        {"a.cc", slUnknown},
        {"a.jav", slUnknown},
        {".pas", slPascal},
        {"a.pas.bak", slUnknown},
        {"a.bak.pas", slPascal},
        // The name part follows the last "/": a dot before it is no extension, while a backslash
        // and a colon are ordinary characters of the name.
        {"my.dir/readme", slText},
        {"my.dir\\readme", slUnknown},
        {"c.d:readme", slUnknown},
        {"a\\b.pas", slPascal},
        {"a:b.txt", slText},
        {"/tmp/x.y/a.java", slJava},
        {"", slText},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DetectLanguage(c.Name), c.Language) << c.Name;
}

} // namespace
} // namespace kavro

namespace kavro {
namespace {

// DetectSyntax: the eight's extensions first, then the grammars', then a "#!" line where the name
// has no extension or an unknown one, then the eight's rule.
TEST(DetectSyntax, NamesAndFirstLines) {
    struct Case {
        std::string_view Name;
        std::string_view FirstLine;
        TSourceLanguage Language; ///< slUnknown: a grammar, or nothing
        const char* Grammar;      ///< nullptr: none
    };
    const Case cases[] = {
        {"a.c", "", slCpp, nullptr},
        {"a.h", "#!/usr/bin/python3", slCpp, nullptr}, // the extension decides
        {"a.txt", "#!/bin/bash", slText, nullptr},
        {"x.js", "", slJavaScript, nullptr},
        {"a.py", "", slUnknown, "python"},
        {"src/lib.RS", "#!/bin/sh", slUnknown, "rust"},
        {"a.tsx", "", slUnknown, "tsx"},
        {"deploy", "#!/bin/bash -e", slUnknown, "bash"},
        {"tool", "#!/usr/bin/env -S python3 -u", slUnknown, "python"},
        {"serve", "#!/usr/bin/env node", slJavaScript, nullptr},
        {"job.cron", "#!/usr/bin/ruby", slUnknown, "ruby"}, // an extension nobody knows
        {"job.cron", "", slUnknown, nullptr},
        {"notes.", "#!/usr/bin/lua5.4", slUnknown, "lua"},
        {"README", "", slText, nullptr},
        {"README", "# !/bin/bash", slText, nullptr},
        {"run", "#!/opt/unknown-tool", slText, nullptr},
        // A page's extension is no source's: HTML is converted when chosen.
        {"index.html", "", slUnknown, nullptr},
        {"index.HTM", "#!/bin/sh", slUnknown, nullptr},
    };
    for (const Case& c : cases) {
        const SourceSyntax syntax = DetectSyntax(c.Name, c.FirstLine);
        EXPECT_EQ(syntax.Language, c.Language) << c.Name << " " << c.FirstLine;
        EXPECT_EQ(syntax.Grammar ? std::string(syntax.Grammar->Name) : "-",
                  c.Grammar ? c.Grammar : "-")
            << c.Name << " " << c.FirstLine;
    }
    EXPECT_TRUE(FirstLineDecides("deploy"));
    EXPECT_TRUE(FirstLineDecides("job.cron"));
    EXPECT_FALSE(FirstLineDecides("a.py"));
    EXPECT_FALSE(FirstLineDecides("a.pas"));
}

} // namespace
} // namespace kavro
