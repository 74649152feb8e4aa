// Relative luminance and contrast ratio as WCAG 2 defines them, on the colours a page draws.
#include "markup/Contrast.h"

#include <algorithm>
#include <cmath>

namespace kavro {

namespace {

constexpr TColor White = 0xFFFFFF;

/// One sRGB channel, 0 to 255, in linear light.
double Linear(unsigned channel) {
    const double c = channel / 255.0;
    // Channels 0 to 10 take the straight segment: 10 / 255 is about 0.0392, while 11 / 255 is
    // about 0.0431 and takes the power curve.
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

} // namespace

double RelativeLuminance(TColor value) {
    const auto v = static_cast<std::uint32_t>(value);
    // Red sits in the low byte and blue in the third, so clRed (0x0000FF) gives 0.2126; the top
    // byte is masked off.
    return 0.2126 * Linear(v & 0xFFu) + 0.7152 * Linear((v >> 8) & 0xFFu) +
           0.0722 * Linear((v >> 16) & 0xFFu);
}

double ContrastRatio(TColor a, TColor b) {
    const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
    // Ordering by luminance makes the arguments interchangeable; white against black gives 1.05 /
    // 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

CategoryContrast ContrastOf(const THTMLStyles& style, THighlightItem item) {
    const THTMLStyle& own = style[item];
    const THTMLStyle& normal = style[hiNormalText];
    CategoryContrast c;
    c.FontValue = own.FontColor != 0 ? own.FontColor : normal.FontColor;
    if (own.BackgroundUseColor) {
        c.BackgroundValue = own.BackgroundColor;
    } else if (normal.BackgroundUseColor) {
        c.BackgroundValue = normal.BackgroundColor;
    } else {
        c.BackgroundValue = White;
        c.WhitePage = true;
    }
    // The ratio needs the drawn colours: clWindow, 0x80000005, is drawn as the near-black
    // 0x000005.
    c.Font = DrawnColor(c.FontValue);
    c.Background = DrawnColor(c.BackgroundValue);
    c.Ratio = ContrastRatio(c.Font, c.Background);
    return c;
}

} // namespace kavro
