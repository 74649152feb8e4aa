// The shipped example sources: each is detected as its language and shows every category that
// its scanner marks.
#include "ScanSupport.h"

#include "engine/Engine.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace kavro::test {
namespace {

TEST(Examples, EachShowsWhatItsScannerMarks) {
    struct Case {
        const char* File;
        TSourceLanguage Language;
        // A lower bound, not the full set: a category that shows up on the page without being
        // listed here does not fail the test. The text row has no "[K]", in step with its empty
        // keyword table.
        std::vector<std::string_view> Marks;
    };
    const Case cases[] = {
        {"example.asm", slAssembler, {"[K]", "[C]", "[S]", "[#]"}},
        {"example.cpp", slCpp, {"[K]", "[C]", "[S]", "[#]", "[A]"}},
        {"Example.java", slJava, {"[K]", "[C]", "[S]", "[#]"}},
        {"example.js", slJavaScript, {"[K]", "[C]", "[S]", "[#]"}},
        {"example.pas", slPascal, {"[K]", "[C]", "[S]", "[#]", "[A]"}},
        {"example.vbs", slVBScript, {"[K]", "[C]", "[S]", "[#]"}},
        {"example.bas", slVisualBasic, {"[K]", "[C]", "[S]", "[#]"}},
        {"example.txt", slText, {"[C]", "[S]", "[#]"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.File);
        EXPECT_EQ(DetectLanguage(c.File), c.Language);
        // The path is joined by literal concatenation, so KAVRO_SOURCE_DIR has to be a string
        // literal. Binary mode hands the scanner the file's own line ends on every platform.
        std::ifstream in(std::string(KAVRO_SOURCE_DIR "/data/examples/") + c.File,
                         std::ios::binary);
        // Fatal on purpose: an unreadable file would otherwise scan as empty text and fail on
        // every mark. It also ends the whole test, so later rows are not tried.
        ASSERT_TRUE(in);
        std::ostringstream text;
        text << in.rdbuf();
        const std::string page = Scan(c.Language, text.str());
        for (std::string_view mark : c.Marks)
            EXPECT_NE(page.find(mark), std::string::npos) << mark;
        // Every opened category is closed again: an example leaves nothing open.
        for (const auto& [open, close] : DumpMarkup) {
            // Only totals are compared, so "[K]if[/K]" counts 1 and 1, and a wrong order or
            // nesting would go unnoticed.
            std::size_t opened = 0, closed = 0;
            for (auto i = page.find(open); i != std::string::npos; i = page.find(open, i + 1))
                ++opened;
            for (auto i = page.find(close); i != std::string::npos; i = page.find(close, i + 1))
                ++closed;
            EXPECT_EQ(opened, closed) << open;
        }
    }
}

} // namespace
} // namespace kavro::test
