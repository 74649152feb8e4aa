// TABs as spaces up to the next tab stop, on the way from the source to the scanner.
#pragma once

#include "SourceReader.h"

namespace kavro {

/// `read` with every TAB replaced by the spaces up to the next tab stop, one every `width`
/// columns (width > 0). Columns count the characters of a line as the page shows them: every
/// byte of a Windows-1250 page, every character of a UTF-8 page (`utf8`, read after every block
/// read, since a page's code page may be settled while it is written); a CR, which the reader
/// drops, counts none. A TAB is a separator like a space in every scanner, so the spaces take its
/// place in the highlighting too.
SourceReader::ReadFunction TabsExpanded(unsigned width, const bool& utf8,
                                        SourceReader::ReadFunction read);

} // namespace kavro
