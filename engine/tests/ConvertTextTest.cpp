// ConvertText: the page held in memory is the page ConvertFile writes, for every method, format
// and code page, and a style given in place of the style file is used as it stands.
#include "engine/Engine.h"

#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

namespace kavro {
namespace {

using kavro::testing::ReadFile;
using kavro::testing::TempDir;

std::string Example(const std::string& name) {
    return ReadFile(std::string(KAVRO_SOURCE_DIR) + "/data/examples/" + name);
}

class ConvertTextTest : public ::testing::Test {
protected:
    // The conversions look for the style as styles/<StyleName>.ini under ProgramDir, so a copy of
    // the repository's file is put there and the three must agree on the name Dark.
    void SetUp() override {
        ctx.ProgramDir = folder.Dir();
        ctx.StyleName = "Dark";
        folder.Write("styles/Dark.ini",
                     ReadFile(std::string(KAVRO_SOURCE_DIR) + "/data/styles/Dark.ini"));
    }

    // The file conversion shares ctx with Text, so both see the same options, but has a workspace
    // of its own: nothing that earlier Text calls left in work can reach the page it is compared
    // with. Each call overwrites page.html.
    std::string Written(const std::string& name, const std::string& bytes, TSourceLanguage lang) {
        const std::string source = folder.Write(name, bytes);
        ConversionWorkspace fileWork;
        ConvertFile(ctx, fileWork, source, folder / "page.html", lang);
        return ReadFile(folder / "page.html");
    }

    /// The page ConvertText gives, which must be converted.
    std::string Text(std::string_view source, std::string_view title, TSourceLanguage lang,
                     const THTMLStyles* style = nullptr) {
        std::string page;
        // ASSERT_EQ needs a function returning void, so a failed conversion is recorded here and
        // the page is still returned.
        EXPECT_EQ(ConvertText(ctx, work, source, title, lang, page, style),
                  ConversionOutcome::Converted);
        return page;
    }

    TempDir folder;
    ConversionContext ctx;
    // Kept through all Text calls of one test, so a conversion also runs after others with
    // different options or styles.
    ConversionWorkspace work;
};

TEST_F(ConvertTextTest, GivesTheBytesConvertFileWrites) {
    struct Source {
        const char* name;
        std::string bytes;
    };
    // Each source meets each encoding, also an unfitting one such as cp1250.pas read as seUtf8.
    // Only the equality of the two pages is checked, not the characters in them.
    const Source sources[] = {
        {"example.pas", Example("example.pas")},
        {"example.cpp", Example("example.cpp")},
        {"cesky.pas",
         "{ \xC5\xBElu\xC5\xA5ou\xC4\x8Dk\xC3\xBD k\xC5\xAF\xC5\x88 }\r\nbegin end.\r\n"},
        {"cp1250.pas", "{ \x9Elu\x9Dou\xE8k\xFD k\xF9\xF2 }\nbegin 'a<b' end.\n"},
        {"empty.pas", ""},
    };
    for (const Source& source : sources) {
        for (int method = hmHtmlTags; method <= hmCssClass; ++method) {
            for (bool xhtml : {false, true}) {
                for (TSourceEncoding encoding : {seAuto, seWindows1250, seUtf8}) {
                    ctx.Options.HighlightMethod = static_cast<std::uint8_t>(method);
                    ctx.Options.UseXhtml = xhtml;
                    ctx.SourceEncoding = encoding;
                    // With slAutodetect the title stands in for the file name when the language is
                    // detected, so it needs the extension.
                    const std::string page = Text(source.bytes, source.name, slAutodetect);
                    EXPECT_EQ(page, Written(source.name, source.bytes, slAutodetect))
                        << source.name << " method " << method << " xhtml " << xhtml << " encoding "
                        << encoding;
                }
            }
        }
    }
}

TEST_F(ConvertTextTest, TakesAGivenStyleInPlaceOfTheStyleFile) {
    ctx.Options.HighlightMethod = hmCssStyle;
    THTMLStyles style{};
    style[hiKeyword].FontStyleB = true;
    // The lowest byte is red, while the page writes red first: 0x0000FF becomes #FF0000 below.
    style[hiKeyword].FontColor = 0x0000FF; // red
    const std::string page = Text("begin end.\r\n", "a.pas", slPascal, &style);
    EXPECT_NE(page.find("<SPAN style=\"color : #FF0000;font-weight : bold;\">begin</SPAN>"),
              std::string::npos)
        << page;
    // The next conversion without a style reads the style file again.
    EXPECT_EQ(Text("begin end.\r\n", "a.pas", slPascal),
              Written("a.pas", "begin end.\r\n", slPascal));
}

TEST_F(ConvertTextTest, AnUnknownLanguageOrACancelGivesNothing) {
    // Filled beforehand, so that an empty page afterwards proves ConvertText cleared it.
    std::string page = "left over";
    EXPECT_EQ(ConvertText(ctx, work, "text", "notes.xyz", slAutodetect, page),
              ConversionOutcome::LanguageNotDetected);
    EXPECT_EQ(page, "");
    // Raised before the call, so the outcome does not depend on timing. ctx keeps only the
    // address, so the flag must outlive the conversions that use it.
    std::atomic<bool> cancelled{true};
    ctx.ConversionCancelled = &cancelled;
    page = "left over";
    EXPECT_EQ(ConvertText(ctx, work, "begin end.", "a.pas", slPascal, page),
              ConversionOutcome::Cancelled);
    EXPECT_EQ(page, "");
    // Nothing to clear before the next one.
    cancelled = false;
    // work has just been through two conversions that gave nothing, and must still match the new
    // workspace in Written.
    EXPECT_EQ(Text("begin end.", "a.pas", slPascal), Written("a.pas", "begin end.", slPascal));
}

} // namespace
} // namespace kavro
