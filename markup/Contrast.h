// The contrast of a category's text on what it is drawn on, as the WCAG 2 ratio.
#pragma once

#include "base/Types.h"
#include "markup/HtmlStyle.h"

#include <cstdint>

namespace kavro {

/// The ratio below which text is hard to read: 4.5 to 1 for normal text.
inline constexpr double MinimumContrast = 4.5;

/// The colour a page draws for a colour value: the three low bytes, as ColorToHtml writes them
/// (a symbolic colour is drawn so too).
inline constexpr TColor DrawnColor(TColor value) {
    return static_cast<TColor>(static_cast<std::uint32_t>(value) & 0xFFFFFFu);
}

/// Whether the value is no plain colour: a system colour, "clDefault" or "clNone".
inline constexpr bool IsSymbolicColor(TColor value) {
    return (static_cast<std::uint32_t>(value) & 0xFF000000u) != 0;
}

/// The relative luminance of the drawn colour, from 0 (black) to 1 (white).
double RelativeLuminance(TColor value);

/// The contrast ratio of two drawn colours, from 1 to 21.
double ContrastRatio(TColor a, TColor b);

/// What a category's text is drawn in and on, and their contrast.
struct CategoryContrast {
    TColor Font = 0;            ///< the drawn font colour
    TColor Background = 0;      ///< the drawn background
    TColor FontValue = 0;       ///< the colour value it comes from (symbolic ones kept)
    TColor BackgroundValue = 0; ///< the same for the background
    bool WhitePage = false;     ///< no background set: the page's white
    double Ratio = 1;

    bool Readable() const { return Ratio >= MinimumContrast; }
};

/// The contrast of category `item` as a page draws it: its font colour, else the normal text's,
/// else black, since a black font colour is never written and the text takes its parent's; on its
/// own background, else the normal text's, else white.
CategoryContrast ContrastOf(const THTMLStyles& style, THighlightItem item);

} // namespace kavro
