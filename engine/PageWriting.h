// One page from one source: the head, the lines the scanner converts, the tail.
#pragma once

#include "Engine.h"
#include "Scanners.h"
#include "SourceReader.h"
#include "TargetWriter.h"

#include <string_view>

namespace kavro {

/// Builds the markup for a page in the code page `utf8` says and writes the page of the source
/// that `read` gives to `write`: the head titled after `title`, one line for every source line
/// through `scanner`, and the tail unless a cancel stopped it. Returns whether the page is
/// complete. A cancelled page is dropped unwritten, or, with `keepCancelled` (a pipe, which cannot
/// take it back), written as far as it went.
bool WritePage(const ConversionContext& ctx, ConversionWorkspace& work, TScanner scanner,
               SourceReader::ReadFunction read, TargetWriter::WriteFunction write,
               std::string_view title, bool utf8, bool keepCancelled = false);

} // namespace kavro
