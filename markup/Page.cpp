// The page head, its title and the page tail, from the markup BuildMarkup made.
#include "Page.h"

#include "base/Codepage.h"

#include <utility>

namespace kavro {

// Joins the strings of a PageMarkup into the text before and after the converted lines. PageHead
// puts the escaped title where the placeholder stands and ends with the normal text's opening tag,
// which PageTail closes first, so both need the same markup. No state is kept between calls, but
// for XHTML the function that PageBytes returns goes on reading the caller's utf8 flag.
std::string PageTitle(std::string_view path, bool xhtml, bool utf8Page) {
    const auto slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    std::string escaped;
    escaped.reserve(name.size());
    for (char c : name) {
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        default:
            if (static_cast<unsigned char>(c) >= 0x20) {
                escaped += c;
            } else if (xhtml && c != '\t' && c != '\n' && c != '\r') {
                escaped += "&#xFFFD;";
            } else {
                escaped += "&#" + std::to_string(static_cast<int>(c)) + ";";
            }
            break;
        }
    }
    // Escaping swaps ASCII bytes for ASCII text only, so the answer is the same as for the raw
    // name.
    const bool utf8Name = IsValidUtf8(escaped);
    if (xhtml && utf8Name) {
        // EF BF also begins allowed characters, such as U+FFFD (EF BF BD), so the third byte
        // decides.
        for (auto at = escaped.find("\xEF\xBF"); at != std::string::npos;
             at = escaped.find("\xEF\xBF", at + 1)) {
            if (at + 2 < escaped.size() && (escaped[at + 2] == '\xBE' || escaped[at + 2] == '\xBF'))
                escaped.replace(at, 3, "&#xFFFD;");
        }
    }
    if (utf8Page) return utf8Name ? escaped : Cp1250ToUtf8(escaped);
    // Converted after the escaping, so that the "&" of a reference made here is not escaped again.
    return Utf8ToCp1250(escaped, Unmappable::CharacterReference);
}

std::string PageHead(const PageMarkup& markup, std::string_view path) {
    const std::string_view prologue = markup.DocumentPrologue;
    const std::string_view open = markup.HighlightMarkup[hiNormalText].OpenTag;
    std::string head;
    // An npos TitleAt is never below the size, so a prologue without a placeholder is copied
    // whole.
    if (markup.TitleAt < prologue.size()) {
        const std::string title = PageTitle(path, markup.Xhtml, markup.Utf8Page);
        // The 2 is for the CR LF.
        head.reserve(prologue.size() + title.size() + open.size() + 2);
        head.append(prologue.substr(0, markup.TitleAt))
            .append(title)
            .append(prologue.substr(markup.TitleAt + TitlePlaceholder.size()));
    } else {
        head.append(prologue);
    }
    head.append(open);
    if (!markup.FirstLineAtHead()) head.append("\r\n");
    return head;
}

std::string PageTail(const PageMarkup& markup) {
    std::string tail = markup.HighlightMarkup[hiNormalText].CloseTag;
    // A fragment ends where its element does, after the last line's own line break.
    if (!markup.Fragment) tail.append("\r\n");
    tail.append(markup.DocumentEpilogue).append("\r\n");
    return tail;
}

PageWriteFunction PageBytes(const PageMarkup& markup, PageWriteFunction write, const bool& utf8,
                            bool tableLookup) {
    return markup.Xhtml ? XhtmlPageBytes(std::move(write), utf8, tableLookup) : write;
}

} // namespace kavro
