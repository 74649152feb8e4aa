// Page markup: the category markup, the class style sheet, the page prologue and epilogue.
#pragma once

#include "HtmlStyle.h"
#include "base/Types.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kavro {

struct TMarkupPair {
    std::string OpenTag;
    std::string CloseTag;
    bool operator==(const TMarkupPair&) const = default;
};

/// The class base names without a translation.
inline const std::array<std::string, HighlightItemCount> DefaultHighlightClassNames{
    "NormalniText", "KlicoveSlovo", "Komentar", "Retezec", "Cislice", "Assembler"};

/// What BuildMarkup reads besides the style.
struct MarkupOptions {
    std::uint8_t HighlightMethod = hmCssClass; ///< any value above 2 yields no markup
    bool UseXhtml = false;
    std::array<std::string, HighlightItemCount> HighlightClassNames = DefaultHighlightClassNames;
    std::string ApplicationTitle = "Kavro";
    std::string HomePageAddress = DefaultHomePageAddress();
    /// The page declares UTF-8, and every text of the style and the generator that reaches it is
    /// converted from Windows-1250; otherwise it declares windows-1250. The driver sets it for
    /// every file from the source and its source encoding.
    bool Utf8Page = false;
    /// The style's dark partner, loaded: with the CSS class method the sheet also holds its rules
    /// for a reader who prefers a dark scheme. The other methods cannot carry them.
    std::optional<THTMLStyles> DarkStyle;
    /// With the CSS class method, the sheet also holds rules for print: no backgrounds and no
    /// borders, and text in a colour that reads on white paper.
    bool PrintRules = false;
    /// Every source line begins with its number, an anchor "L<n>" kept out of selection and
    /// copying (with either CSS method) and hidden from assistive tools (in HTML).
    bool LineNumbers = false;
    /// The page is the <pre> element alone, classed FragmentClassName, ready to embed.
    bool Fragment = false;

    /// The home page the build was configured with.
    static std::string DefaultHomePageAddress();

    bool operator==(const MarkupOptions&) const = default;
};

/// The class of a fragment's <pre> element and of the line numbers' element.
inline constexpr std::string_view FragmentClassName = "kavro";
inline constexpr std::string_view LineNumberClassName = "CisloRadku";

/// The columns a line number fills, the number right-aligned; a longer number takes more.
inline constexpr std::size_t LineNumberWidth = 4;

/// The placeholder of the title in DocumentPrologue.
inline constexpr std::string_view TitlePlaceholder = "%s";

/// Everything a page needs besides the converted text. Rebuilt from nothing by BuildMarkup.
struct PageMarkup {
    std::array<TMarkupPair, HighlightItemCount> HighlightMarkup;
    std::string ClassStyleSheet;
    std::string DocumentPrologue; ///< one "%s" placeholder, inside the title element
    std::string DocumentEpilogue;
    /// Where the title placeholder stands in DocumentPrologue (npos: nowhere).
    std::size_t TitleAt = std::string::npos;
    bool Xhtml = false;    ///< the options' UseXhtml
    bool Utf8Page = false; ///< the options' Utf8Page
    bool Fragment = false; ///< the options' Fragment: the prologue is the <pre> start tag alone
    /// With line numbers, the markup of line n is LineNumberOpen, n, LineNumberMiddle, n
    /// right-aligned in LineNumberWidth columns and a space, LineNumberClose. Empty without.
    std::string LineNumberOpen, LineNumberMiddle, LineNumberClose;

    bool LineNumbers() const { return !LineNumberOpen.empty(); }
    /// The first line follows the head at once: XML keeps a line break after "<pre>", and so
    /// does HTML after the normal text's opening markup, which would show as a blank first row.
    bool FirstLineAtHead() const { return Xhtml || Fragment || LineNumbers(); }
};

void BuildMarkup(const THTMLStyles& currentStyle, const MarkupOptions& options, PageMarkup& out);

/// The style sheet of the class method alone, as a file for a site's CSS: the rules that a page
/// of `options` (its method taken as the class method) holds in its head, in UTF-8, with CR LF
/// line ends, preceded by an @charset rule when a byte above 127 stands in it.
std::string StyleSheetFile(const THTMLStyles& currentStyle, MarkupOptions options);

/// The pair of one category for options.HighlightMethod; with the CSS class method its rule, if
/// any, is appended to classStyleSheet (after a line break when the sheet is not empty).
TMarkupPair BuildCategoryMarkup(const THTMLStyle& s, THighlightItem item,
                                const MarkupOptions& options, std::string& classStyleSheet);

/// The method the pairs are built with: options.HighlightMethod, except that an XHTML page takes
/// inline CSS for the HTML tags method.
std::uint8_t MethodInForce(const MarkupOptions& options);

/// The rules a page of the CSS class method adds after its categories' rules, in this order: the
/// body's background (the normal text's, when it has one), the dark partner's rules inside
/// "@media (prefers-color-scheme: dark)" and the print rules inside "@media print", each as the
/// options ask; empty when there are none. Each rule is written as the categories' are.
std::string PageMediaRules(const THTMLStyles& currentStyle, const MarkupOptions& options);

/// "#RRGGBB" from the three low bytes; the top byte is ignored.
std::string ColorToHtml(TColor value);
std::string BuildCssDeclarations(const THTMLStyle& s, bool onePerLine);
TMarkupPair BuildTagMarkup(const THTMLStyle& s);

} // namespace kavro
