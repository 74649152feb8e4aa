// The last pass of every XHTML page: what would make an XML parser reject the whole page becomes
// the replacement character.
#pragma once

#include <cstddef>
#include <functional>

namespace kavro {

/// Where the bytes of a page go, block after block.
using PageWriteFunction = std::function<void(const char* data, std::size_t size)>;

/// `write` for an XHTML page. Each byte or character that XML allows in no document becomes
/// "&#xFFFD;": the control characters but TAB, LF and CR (the form feed of an old source, say);
/// on a Windows-1250 page also the five bytes that the code page leaves undefined (0x81, 0x83,
/// 0x88, 0x90, 0x98), on a UTF-8 page U+FFFE and U+FFFF. The start of U+FFFE or U+FFFF that a
/// block ends with waits for the next block, where the character is decided; a page ends with its
/// line end, so nothing is left waiting. `utf8` is the page's code page, read at every block (the
/// page of a large file may be carried over to UTF-8 on the way); it must outlive the function.
/// `tableLookup` as for FindXmlSuspect.
PageWriteFunction XhtmlPageBytes(PageWriteFunction write, const bool& utf8, bool tableLookup);

/// The first byte from p on that may need replacing in a page of that code page, or end: a
/// replaced byte, or in UTF-8 the first byte of U+FFFE or U+FFFF (also of one cut by `end`).
/// `tableLookup` takes SSSE3's table lookups, which the processor must have.
const char* FindXmlSuspect(const char* p, const char* end, bool utf8, bool tableLookup);

} // namespace kavro
