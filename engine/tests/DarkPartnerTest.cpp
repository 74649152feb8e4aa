// A style's dark partner in a conversion: loaded with the CSS class method, one level deep, and a
// partner that cannot be had is told and the page written without it.
#include "engine/Engine.h"

#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <vector>

namespace kavro {
namespace {

using kavro::testing::TempDir;

const std::string DarkRules = "@media (prefers-color-scheme: dark) {";

/// A style file whose keyword has the colour `color`, naming `partner` unless it is empty.
std::string StyleText(const std::string& color, const std::string& partner) {
    std::string text;
    if (!partner.empty()) text += "[Styl]\r\nDark.Partner=" + partner + "\r\n";
    return text + "[Klicove slovo]\r\nFont.Color=" + color + "\r\n";
}

class DarkPartnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ctx.ProgramDir = folder.Dir();
        ctx.StyleName = "Light";
        ctx.DarkPartnerUnused = [this](const DarkPartnerProblem& p) { told.push_back(p); };
    }

    std::string Page() {
        std::string page;
        EXPECT_EQ(ConvertText(ctx, work, "begin end.\r\n", "a.pas", slPascal, page),
                  ConversionOutcome::Converted);
        return page;
    }

    TempDir folder;
    ConversionContext ctx;
    ConversionWorkspace work;
    std::vector<DarkPartnerProblem> told;
};

TEST_F(DarkPartnerTest, TheClassMethodTakesThePartnersRules) {
    folder.Write("styles/Light.ini", StyleText("clNavy", "moon")); // any letter case
    folder.Write("styles/Moon.ini", StyleText("clYellow", "Light"));
    const std::string page = Page();
    const auto dark = page.find(DarkRules);
    ASSERT_NE(dark, std::string::npos) << page;
    EXPECT_NE(page.find("color : #000080;"), std::string::npos);
    EXPECT_NE(page.find("color : #FFFF00;", dark), std::string::npos);
    // One level: the partner's own partner (the light style again) adds nothing.
    EXPECT_EQ(page.find(DarkRules, dark + 1), std::string::npos);
    EXPECT_TRUE(told.empty());

    // A partner saved in the meantime is read again.
    folder.Write("styles/Moon.ini", StyleText("clAqua", ""));
    EXPECT_NE(Page().find("color : #00FFFF;"), std::string::npos);

    // The inline methods cannot carry it, and look nowhere for it.
    folder.Write("styles/Moon.ini", "[Klicove slovo]\r\nFont.Color=nonsense\r\n");
    for (const std::uint8_t method : {std::uint8_t{hmHtmlTags}, std::uint8_t{hmCssStyle}}) {
        ctx.Options.HighlightMethod = method;
        EXPECT_EQ(Page().find("@media"), std::string::npos);
    }
    EXPECT_TRUE(told.empty());
}

TEST_F(DarkPartnerTest, APartnerThatCannotBeHadIsToldAndThePageGoesWithoutIt) {
    const struct {
        const char* name;
        const char* partner;
        const char* partnerFile; ///< written into styles/Partner.ini; null: none
        bool toldMissing, toldError;
    } cases[] = {
        {"no such style", "Nowhere", nullptr, true, false},
        {"a name no file can have", "../Light", nullptr, true, false},
        {"a colour that does not convert", "Partner", "[Komentar]\r\nFont.Color=blue-ish\r\n",
         false, true},
        {"the style itself", "LIGHT", nullptr, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        told.clear();
        folder.Write("styles/Light.ini", StyleText("clNavy", c.partner));
        if (c.partnerFile != nullptr) folder.Write("styles/Partner.ini", c.partnerFile);
        const std::string page = Page();
        EXPECT_EQ(page.find("@media"), std::string::npos);
        EXPECT_NE(page.find("color : #000080;"), std::string::npos); // its own rules stay
        ASSERT_EQ(told.size(), c.toldMissing || c.toldError ? 1u : 0u);
        if (told.empty()) continue;
        EXPECT_EQ(told[0].StyleName, "Light");
        EXPECT_EQ(told[0].PartnerName, c.partner);
        EXPECT_EQ(told[0].Error.empty(), c.toldMissing) << told[0].Error;
        if (c.toldError) {
            EXPECT_NE(told[0].Error.find("Partner.ini"), std::string::npos) << told[0].Error;
        }
    }
}

TEST_F(DarkPartnerTest, PrintRulesFollowTheOption) {
    folder.Write("styles/Light.ini", StyleText("clNavy", ""));
    EXPECT_EQ(Page().find("@media print"), std::string::npos);
    ctx.Options.PrintRules = true;
    EXPECT_NE(Page().find("@media print {"), std::string::npos);
}

} // namespace
} // namespace kavro
