// One page from one source: the head, the lines the scanner converts, the tail.
#pragma once

#include "Engine.h"
#include "Scanners.h"
#include "SourceReader.h"
#include "TargetWriter.h"

#include <string_view>

namespace kavro {

/// Whether the XHTML filter takes the table lookups of the byte search in force.
bool XmlTableLookup();

/// `read` with the context's ReadProgress told after every block, counting from 0.
SourceReader::ReadFunction Counted(const ConversionContext& ctx, SourceReader::ReadFunction read);

/// `read` as the scanner takes it: with the context's tab stops, in the code page `utf8` says
/// (read after every block; it must outlive the function).
SourceReader::ReadFunction ScannedSource(const ConversionContext& ctx, const bool& utf8,
                                         SourceReader::ReadFunction read);

/// What the scanners take from the context and the workspace's markup.
ScanEnvironment EnvironmentOf(const ConversionContext& ctx, const ConversionWorkspace& work);

/// Builds the markup for a page in the code page `utf8` says and writes the page of the source
/// that `read` gives to `write`: the head titled after `title`, one line for every source line
/// through `scanner`, and the tail unless a cancel stopped it. Returns whether the page is
/// complete. A cancelled page is dropped unwritten, or, with `keepCancelled` (a pipe, which cannot
/// take it back), written as far as it went.
bool WritePage(const ConversionContext& ctx, ConversionWorkspace& work, TScanner scanner,
               SourceReader::ReadFunction read, TargetWriter::WriteFunction write,
               std::string_view title, bool utf8, bool keepCancelled = false);

} // namespace kavro
