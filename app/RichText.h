// The rich forms of highlighted text that the clipboard carries besides the page: RTF and an
// HTML fragment, written from runs of text of one look each.
#pragma once

#include "markup/HtmlStyle.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kavro {

/// The look of a run of text. Colours are 0xRRGGBB.
struct TRichFormat {
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    std::string FontName; ///< UTF-8; empty: the text's own font
    double PointSize = 0; ///< 0: the text's own size
    std::optional<std::uint32_t> Color;
    std::optional<std::uint32_t> Background;

    bool operator==(const TRichFormat&) const = default;
};

/// A run of UTF-8 text in one format; "\n" ends a line.
struct TRichRun {
    std::string Text;
    TRichFormat Format;
};

/// An RTF document of the runs: a font table (the monospaced `baseFont` first, then every font a
/// run names), a colour table, and per run bold, italic, underline, strike-out, size, colour and
/// background. Characters beyond ASCII are written as Unicode escapes.
std::string RtfDocument(const std::vector<TRichRun>& runs,
                        std::string_view baseFont = "Courier New");

/// The runs as a "<pre>" whose spans carry inline CSS, in UTF-8.
std::string HtmlFragment(const std::vector<TRichRun>& runs);

/// The preformatted block of a page: from its first "<pre" to the end of its last "</pre>";
/// empty when the page has none.
std::string_view PreOfPage(std::string_view page);

/// The style with no background colour in any category.
THTMLStyles WithoutBackground(THTMLStyles style);

} // namespace kavro
