// The contrast of a category's text on what a page draws it on, and that every shipped style
// reads well.
#include "markup/Contrast.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace kavro;

namespace {

constexpr TColor Black = 0x000000, White = 0xFFFFFF;

/// A colour value from "#RRGGBB" digits.
constexpr TColor Rgb(unsigned rgb) {
    return static_cast<TColor>(((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16));
}

} // namespace

TEST(Contrast, RatiosOfKnownPairs) {
    const struct {
        TColor a, b;
        double ratio;
    } cases[] = {
        {Black, White, 21.0},         {White, Black, 21.0},         // the order does not matter
        {White, White, 1.0},          {Rgb(0x777777), White, 4.48}, // the grey just under the line
        {Rgb(0x767676), White, 4.54},                               // and the one just over it
        {Rgb(0xFF0000), White, 4.00}, {Rgb(0x0000FF), White, 8.59}, {Rgb(0x008000), White, 5.14},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(ContrastRatio(c.a, c.b), c.ratio, 0.005) << std::hex << c.a << " on " << c.b;
}

TEST(Contrast, TakesTheColoursThePageDraws) {
    THTMLStyles style{};
    // No colour anywhere: black on the white page.
    CategoryContrast c = ContrastOf(style, hiKeyword);
    EXPECT_EQ(c.Font, Black);
    EXPECT_EQ(c.Background, White);
    EXPECT_TRUE(c.WhitePage);
    EXPECT_NEAR(c.Ratio, 21.0, 1e-9);

    // A category without a colour of its own takes the normal text's, on the normal text's
    // background; a background colour that is not to be used does not count.
    style[hiNormalText].FontColor = Rgb(0xD4D4D4);
    style[hiNormalText].BackgroundColor = Rgb(0x1E1E1E);
    style[hiNormalText].BackgroundUseColor = true;
    style[hiKeyword].BackgroundColor = White;
    c = ContrastOf(style, hiKeyword);
    EXPECT_EQ(c.Font, Rgb(0xD4D4D4));
    EXPECT_EQ(c.Background, Rgb(0x1E1E1E));
    EXPECT_FALSE(c.WhitePage);
    EXPECT_TRUE(c.Readable());

    // Its own colour on its own background; FontUseColor plays no part, as in the page.
    style[hiComment].FontColor = Rgb(0x333333);
    style[hiComment].FontUseColor = false;
    c = ContrastOf(style, hiComment);
    EXPECT_EQ(c.Font, Rgb(0x333333));
    EXPECT_FALSE(c.Readable());
    style[hiComment].BackgroundColor = Rgb(0xEEEEEE);
    style[hiComment].BackgroundUseColor = true;
    EXPECT_TRUE(ContrastOf(style, hiComment).Readable());

    // A system colour is drawn from its low bytes, as ColorToHtml writes it: clWindowText
    // (0x80000008) is drawn as #080000 and kept as a symbolic value.
    style[hiString].FontColor = static_cast<TColor>(0x80000008u);
    c = ContrastOf(style, hiString);
    EXPECT_EQ(c.Font, Rgb(0x080000));
    EXPECT_TRUE(IsSymbolicColor(c.FontValue));
    EXPECT_FALSE(IsSymbolicColor(c.Font));
}

TEST(Contrast, EveryCategoryOfEveryShippedStyleReads) {
    const std::string dataDir = KAVRO_SOURCE_DIR "/data/";
    int styles = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dataDir + "styles")) {
        const std::string file = entry.path().filename().string();
        if (!file.ends_with(".ini")) continue;
        const std::string name = file.substr(0, file.size() - 4);
        THTMLStyles style{};
        LoadStyle(dataDir, name, style);
        ++styles;
        for (const THighlightItem item : AllHighlightItems) {
            const CategoryContrast c = ContrastOf(style, item);
            EXPECT_GE(c.Ratio, MinimumContrast)
                << name << " [" << StyleSectionNames[item] << "]: " << std::hex << c.Font << " on "
                << c.Background;
        }
    }
    EXPECT_GT(styles, 0);
}
