// DetectLanguage: extension rows in order, plain text afterwards, empty and bare-dot extensions.
#include "engine/Engine.h"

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
