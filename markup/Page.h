// The page around the converted lines: its head with the source's name as title, its tail, and
// the last pass that every byte of an XHTML page takes.
#pragma once

#include "Markup.h"
#include "XhtmlBytes.h"

#include <string>
#include <string_view>

namespace kavro {

/// The page title for the source `path`: the name without its folder, "&", "<" and ">" escaped
/// as in the page body, control characters as numeric character references (no bare line break
/// stands in the head), and brought into the page's code page. XML allows no control character
/// but TAB, LF and CR, even as a reference: in XHTML the others become U+FFFD, and so do U+FFFE
/// and U+FFFF of a well-formed UTF-8 name (the bytes Windows-1250 leaves undefined are left to
/// PageBytes, which all of the page passes). A UTF-8 page keeps a well-formed UTF-8 name as it is
/// and takes any other name for Windows-1250.
std::string PageTitle(std::string_view path, bool xhtml, bool utf8Page);

/// The first line of the page of `path`: the prologue with its title placeholder filled in
/// (only that one; any other percent sign stays as it is), then the normal-text opening markup
/// and the line end. Where FirstLineAtHead() holds (XHTML, a fragment, line numbers) there is no
/// line end, and the first line follows at once. A fragment's head is its <pre> start tag alone.
std::string PageHead(const PageMarkup& markup, std::string_view path);

/// The closing line and the epilogue line; for a fragment, the closing markup and "</pre>" right
/// after the last line, and a line end.
std::string PageTail(const PageMarkup& markup);

/// `write` for a page of this markup: an XHTML page passes XhtmlPageBytes, in the code page
/// `utf8` says (which must outlive the function), any other page goes to `write` as it is.
PageWriteFunction PageBytes(const PageMarkup& markup, PageWriteFunction write, const bool& utf8,
                            bool tableLookup);

} // namespace kavro
