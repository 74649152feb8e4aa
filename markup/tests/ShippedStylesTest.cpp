// The styles shipped in data/styles: complete, in the form SaveStyle writes, and giving valid
// pages with every method.
#include "base/IniFile.h"
#include "markup/HtmlStyle.h"
#include "markup/Markup.h"
#include "markup/tests/XhtmlCheck.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace kavro;
using kavro::testing::ReadFile;
using kavro::testing::TempDir;

namespace {

const std::string DataDir = KAVRO_SOURCE_DIR "/data/";
const std::vector<std::string> Shipped{"ClassicBlue", "Dark",   "Daylight",
                                       "Midnight",    "Normal", "Print"};

// Each section named in StyleSectionNames must hold all of these keys.
const char* const Keys[] = {
    "Font.Style.B",     "Font.Style.I",  "Font.Style.U", "Font.Style.S",     "Font.Size",
    "Font.Color",       "Font.UseColor", "Font.Name",    "Background.Color", "Background.UseColor",
    "Background.Block", "Border.Size",   "Border.Color", "Border.UseColor",  "Border.Style"};

} // namespace

TEST(ShippedStyles, AreListedInTheSourceAndTheProgramFolder) {
    EXPECT_EQ(ListStyles(DataDir, "Normal").Names, Shipped);
    // Looks in the build folder, so the styles must have been put there before this test runs.
    const StyleList built = ListStyles(KAVRO_BINARY_DIR "/", "Normal");
    EXPECT_EQ(built.Names, Shipped);
    // Selected is an index into Names; for the four names above, "Normal" is at 2.
    EXPECT_EQ(built.Names[static_cast<std::size_t>(built.Selected)], "Normal");
}

TEST(ShippedStyles, SetEveryKeyAsSaveStyleWritesIt) {
    for (const std::string& name : Shipped) {
        const std::string path = StyleFilePath(DataDir, name);
        const std::string text = ReadFile(path);
        for (std::size_t i = 0; i < text.size(); ++i) {
            ASSERT_LT(static_cast<unsigned char>(text[i]), 0x80) << name << " is not ASCII";
            if (text[i] == '\n') {
                ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << name << ": bare LF";
            }
        }
        const TIniFile ini(path);
        for (const char* section : StyleSectionNames)
            for (const char* key : Keys)
                EXPECT_NE(ini.ReadString(section, key, "<missing>"), "<missing>")
                    << name << " [" << section << "] " << key;

        // Loaded and saved again, the file comes out byte for byte the same.
        THTMLStyles style;
        std::string partner;
        LoadStyle(DataDir, name, style, &partner);
        const TempDir dir;
        std::filesystem::create_directory(dir / "styles");
        SaveStyle(dir.Dir(), name, style, false, &partner);
        EXPECT_EQ(ReadFile(StyleFilePath(dir.Dir(), name)), text) << name;
    }
}

TEST(ShippedStyles, DaylightTakesMidnightAsItsDarkPartner) {
    std::string partner;
    THTMLStyles light, dark;
    LoadStyle(DataDir, "Daylight", light, &partner);
    EXPECT_EQ(partner, "Midnight");
    LoadStyle(DataDir, "Midnight", dark, &partner);
    EXPECT_EQ(partner, ""); // the dark one names no partner of its own
    // A light page and a dark one: the normal text's backgrounds say which is which.
    ASSERT_TRUE(light[hiNormalText].BackgroundUseColor && dark[hiNormalText].BackgroundUseColor);
    EXPECT_GT(light[hiNormalText].BackgroundColor & 0xFF, 0xE0);
    EXPECT_LT(dark[hiNormalText].BackgroundColor & 0xFF, 0x40);
    // No other shipped style names one: their pages keep their sheets.
    for (const std::string& name : Shipped) {
        THTMLStyles style;
        LoadStyle(DataDir, name, style, &partner);
        if (name != "Daylight") {
            EXPECT_EQ(partner, "") << name;
        }
    }
}

TEST(ShippedStyles, GiveSensiblePages) {
    for (const std::string& name : Shipped) {
        THTMLStyles style;
        LoadStyle(DataDir, name, style);
        // Keywords are bold and comments italic in every shipped style, with the CSS methods
        // as with the tags.
        EXPECT_NE(BuildCssDeclarations(style[hiKeyword], false).find("font-weight : bold;"),
                  std::string::npos)
            << name;
        // The search is for the exact text, with the blanks around the colon, so a change of
        // spacing in BuildCssDeclarations fails here too.
        EXPECT_NE(BuildCssDeclarations(style[hiComment], false).find("font-style : italic;"),
                  std::string::npos)
            << name;
        for (const std::uint8_t method :
             {std::uint8_t{hmHtmlTags}, std::uint8_t{hmCssStyle}, std::uint8_t{hmCssClass}}) {
            for (const bool xhtml : {false, true}) {
                // Options and markup are new for each combination, so nothing carries over from
                // the page before.
                MarkupOptions o;
                o.HighlightMethod = method;
                o.UseXhtml = xhtml;
                PageMarkup m;
                BuildMarkup(style, o, m);
                const std::string what =
                    name + " method " + std::to_string(method) + (xhtml ? " XHTML" : " HTML");
                // Keywords and comments stand out in every style and method.
                for (const THighlightItem item : {hiKeyword, hiComment})
                    EXPECT_NE(m.HighlightMarkup[item], TMarkupPair{}) << what << " " << item;
                // No category opens an element that does nothing.
                for (const TMarkupPair& pair : m.HighlightMarkup) {
                    EXPECT_EQ(pair.OpenTag.find("<font>"), std::string::npos) << what;
                    EXPECT_EQ(pair.OpenTag.find("style=\"\""), std::string::npos) << what;
                }
                // Comparing the two booleans checks both directions: the class method must give a
                // style sheet, and the other two methods must leave it empty.
                EXPECT_EQ(m.ClassStyleSheet.empty(), method != hmCssClass) << what;
                if (xhtml) {
                    // An empty result means a valid page. XhtmlErrors also returns text when the
                    // catalog is missing or xmllint fails without output, so a machine without
                    // these tools fails the test rather than skipping it.
                    EXPECT_EQ(test::XhtmlErrors(test::SamplePage(m, name + ".pas")), "") << what;
                }
            }
        }
    }
}
