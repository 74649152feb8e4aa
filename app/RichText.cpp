// RtfDocument, HtmlFragment and the small helpers of the clipboard's rich forms.
#include "RichText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kavro {
namespace {

/// The next code point of UTF-8 text at `at`, moving `at` on; a byte that starts no well-formed
/// character gives U+FFFD.
char32_t NextCodePoint(std::string_view text, std::size_t& at) {
    // The cast to unsigned matters where char is signed: a byte such as 0xC5 would otherwise be
    // negative and pass the test below for ASCII.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char first = byte(at);
    if (first < 0x80) {
        ++at;
        return first;
    }
    // The lead byte gives the length of the sequence, 0xC5 for example 2; a continuation byte
    // (0x80 to 0xBF) in this place gives 0.
    const int length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 0;
    // A stray continuation byte, or a sequence cut off by the end of the text, uses up one byte,
    // so the caller's loop moves on in every case.
    if (length == 0 || at + static_cast<std::size_t>(length) > text.size()) {
        ++at;
        return 0xFFFD;
    }
    // The mask keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07
    // for four. C5 99 gives 5, then 5 << 6 | 0x19 = 0x159, "ř".
    char32_t code = first & (0x3F >> (length - 1));
    for (int i = 1; i < length; ++i) {
        const unsigned char next = byte(at + static_cast<std::size_t>(i));
        // Only the lead byte is skipped, so the byte that broke the sequence is decoded afresh as
        // the start of the next character.
        if ((next & 0xC0) != 0x80) {
            ++at;
            return 0xFFFD;
        }
        code = (code << 6) | (next & 0x3F);
    }
    at += static_cast<std::size_t>(length);
    return code;
}

/// One UTF-16 unit as RTF's signed "\uN?".
void PutUnicodeUnit(std::string& out, unsigned unit) {
    out += "\\u";
    out +=
        std::to_string(unit > 0x7FFF ? static_cast<int>(unit) - 0x10000 : static_cast<int>(unit));
    out += '?';
}

/// Text as RTF: the three special characters escaped, tabs and line ends as control words,
/// everything beyond ASCII as Unicode escapes (a surrogate pair beyond the first plane).
void PutRtfText(std::string& out, std::string_view text) {
    // NextCodePoint moves `at`, so the loop has no step of its own.
    for (std::size_t at = 0; at < text.size();) {
        const char32_t c = NextCodePoint(text, at);
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '{': out += "\\{"; break;
        case '}': out += "\\}"; break;
        case '\t': out += "\\tab "; break;
        // Dropped so that "\r\n" makes one paragraph end, not two; a lone "\r" leaves nothing.
        case '\r': break;
        case '\n': out += "\\par\r\n"; break;
        default:
            // Control characters without a case above are left out of the document.
            if (c < 0x20) break;
            if (c < 0x80) {
                out += static_cast<char>(c);
            } else if (c < 0x10000) {
                PutUnicodeUnit(out, static_cast<unsigned>(c));
            } else {
                // Example: U+1F600 gives v = 0xF600, so the units are 0xD800 + 0x3D = 0xD83D and
                // 0xDC00 + 0x200 = 0xDE00.
                const char32_t v = c - 0x10000;
                PutUnicodeUnit(out, static_cast<unsigned>(0xD800 + (v >> 10)));
                PutUnicodeUnit(out, static_cast<unsigned>(0xDC00 + (v & 0x3FF)));
            }
            break;
        }
    }
}

/// The index of `value` in `table`, added when missing; `base` is the index of the first entry.
template <typename T>
std::size_t IndexIn(std::vector<T>& table, const T& value, std::size_t base) {
    // A linear search keeps the table in order of first use, which is the order the indexes refer
    // to. The iterator is taken from insert because growing the vector invalidates the old ones.
    auto found = std::find(table.begin(), table.end(), value);
    if (found == table.end()) found = table.insert(table.end(), value);
    return base + static_cast<std::size_t>(found - table.begin());
}

std::string HexColor(std::uint32_t color) {
    // Room for "#", six digits and the terminating null; the mask below keeps the number to six
    // digits.
    char text[8];
    std::snprintf(text, sizeof text, "#%06X", static_cast<unsigned>(color & 0xFFFFFF));
    return text;
}

/// HTML text: the characters that HTML escapes, escaped.
void PutHtmlText(std::string& out, std::string_view text) {
    // Going byte by byte is enough for UTF-8: the bytes of a character beyond ASCII are 0x80 or
    // more and match no case.
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c; break;
        }
    }
}

std::string PointsText(double points) {
    char text[32];
    // "%g" writes no needless zeros: 10 gives "10" and 10.5 gives "10.5".
    std::snprintf(text, sizeof text, "%g", points);
    return text;
}

} // namespace

std::string RtfDocument(const std::vector<TRichRun>& runs, std::string_view baseFont) {
    // The base font has to be entry 0, which "\deff0" and "\f0" below select; a run that names the
    // same font gets index 0 again.
    std::vector<std::string> fonts{std::string(baseFont)};
    std::vector<std::uint32_t> colors;
    // The body is built first and appended last: the font and colour tables stand before the text
    // in the document, but they are complete only when every run has been seen.
    std::string body;
    body.reserve(64 * runs.size());
    for (const TRichRun& run : runs) {
        if (run.Text.empty()) continue;
        const TRichFormat& f = run.Format;
        // Each run is a group of its own, so its formatting ends with the closing brace and does
        // not reach the next run.
        body += '{';
        if (!f.FontName.empty()) body += "\\f" + std::to_string(IndexIn(fonts, f.FontName, 0));
        // RTF counts font sizes in half points: 10.5 points become "\fs21".
        if (f.PointSize > 0)
            body += "\\fs" + std::to_string(static_cast<long>(std::lround(f.PointSize * 2)));
        if (f.Bold) body += "\\b";
        if (f.Italic) body += "\\i";
        if (f.Underline) body += "\\ul";
        if (f.StrikeOut) body += "\\strike";
        // Indexes start at 1 because entry 0 of the colour table is the automatic colour. The mask
        // makes values that differ only above the low 24 bits share an entry.
        if (f.Color) body += "\\cf" + std::to_string(IndexIn(colors, *f.Color & 0xFFFFFF, 1));
        if (f.Background) {
            // Word and LibreOffice read the shading, older readers the background colour.
            const std::string index = std::to_string(IndexIn(colors, *f.Background & 0xFFFFFF, 1));
            body += "\\chcbpat" + index + "\\cb" + index;
        }
        body += ' ';
        PutRtfText(body, run.Text);
        body += '}';
    }
    std::string out = "{\\rtf1\\ansi\\ansicpg1250\\uc1\\deff0\r\n{\\fonttbl";
    for (std::size_t i = 0; i < fonts.size(); ++i) {
        out += "{\\f" + std::to_string(i) + (i == 0 ? "\\fmodern " : "\\fnil ");
        // Font names go through the same escaping as text, since a brace or a backslash in one
        // would break the table.
        PutRtfText(out, fonts[i]);
        out += ";}";
    }
    // The lone ";" is the empty entry 0, the automatic colour; without it every colour index in
    // the body would be off by one.
    out += "}\r\n{\\colortbl;";
    for (std::uint32_t color : colors) {
        // Taken apart from 0xRRGGBB: 0x8000FF gives \red128\green0\blue255.
        out += "\\red" + std::to_string((color >> 16) & 0xFF) + "\\green" +
               std::to_string((color >> 8) & 0xFF) + "\\blue" + std::to_string(color & 0xFF) + ";";
    }
    // The defaults for runs that name no font or size of their own: the base font at 10 points.
    out += "}\r\n\\pard\\plain\\f0\\fs20 ";
    out += body;
    // This brace closes the group that "{\rtf1" opened.
    out += "}\r\n";
    return out;
}

std::string HtmlFragment(const std::vector<TRichRun>& runs) {
    std::string out = "<pre>";
    for (const TRichRun& run : runs) {
        if (run.Text.empty()) continue;
        const TRichFormat& f = run.Format;
        std::string css;
        if (f.Color) css += "color:" + HexColor(*f.Color) + ";";
        if (f.Background) css += "background-color:" + HexColor(*f.Background) + ";";
        if (!f.FontName.empty()) {
            css += "font-family:'";
            // Escaped as HTML because the CSS goes into a double-quoted style attribute, where a
            // quotation mark in the name would end the attribute.
            PutHtmlText(css, f.FontName);
            css += "';";
        }
        if (f.PointSize > 0) css += "font-size:" + PointsText(f.PointSize) + "pt;";
        if (f.Bold) css += "font-weight:bold;";
        if (f.Italic) css += "font-style:italic;";
        // Both decorations go into one declaration; a second text-decoration would replace the
        // first, and an underlined, struck-out run would lose a line.
        if (f.Underline || f.StrikeOut)
            css += std::string("text-decoration:") + (f.Underline ? " underline" : "") +
                   (f.StrikeOut ? " line-through" : "") + ";";
        // A run without any formatting is written without a span and takes the look of the
        // surrounding block.
        if (css.empty()) {
            PutHtmlText(out, run.Text);
            continue;
        }
        out += "<span style=\"" + css + "\">";
        PutHtmlText(out, run.Text);
        out += "</span>";
    }
    out += "</pre>";
    return out;
}

std::string_view PreOfPage(std::string_view page) {
    // The search leaves out the ">" so that a tag with attributes is found too.
    const auto begin = page.find("<pre");
    const auto end = page.rfind("</pre>");
    // The order is tested as well, since a page may hold a "</pre>" only before its first "<pre".
    if (begin == std::string_view::npos || end == std::string_view::npos || end < begin) return {};
    // The 6 is the length of "</pre>". The result is a view into `page` and is valid only as long
    // as the page's text.
    return page.substr(begin, end + 6 - begin);
}

THTMLStyles WithoutBackground(THTMLStyles style) {
    // `style` is a by-value copy, so the caller's styles keep their backgrounds.
    for (THTMLStyle& category : style)
        category.BackgroundUseColor = false;
    return style;
}

} // namespace kavro
