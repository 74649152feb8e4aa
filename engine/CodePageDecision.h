// The code page of a page, decided before the page begins: by the whole of a regular file or a
// text in memory, by the first StreamDecisionBytes of any other source.
#pragma once

#include "Engine.h"
#include "ScratchBuffer.h"
#include "SourceReader.h"

#include "base/Codepage.h"

#include <string>
#include <string_view>
#include <sys/types.h>

namespace kavro {

/// How the source of one page is read once its code page is decided: the bytes the decision took
/// from a source that cannot be read twice come first, then the rest of the source.
struct DecidedSource {
    bool Utf8 = false;
    std::string HeldBack; ///< bytes read from a stream for the decision, not yet converted
    bool AtEnd = false;   ///< the stream ended while they were read
};

/// Decides the code page of the page of the source open as fd, before its head is written, as
/// ctx.SourceEncoding says. With seAuto a regular file is checked from where it stands to its end
/// (through `scratch`, without moving its offset; a cancellation stops the check) and any other
/// source by its first bytes, read through `read` and held back for the conversion.
DecidedSource DecideCodePage(const ConversionContext& ctx, ScratchBuffer& scratch, int fd,
                             const SourceReader::ReadFunction& read, const std::string& name);

/// Whether the page of `text`, a whole source at hand, is UTF-8, as ctx.SourceEncoding says.
bool TextIsUtf8Page(const ConversionContext& ctx, std::string_view text);

/// Feeds `check` with a regular file from `offset` on, at most `limit` bytes, through `scratch`
/// and without moving the file's offset. Stops at the end (setting `atEnd`), at the first fault and
/// on a cancellation; returns the number of bytes fed.
off_t CheckRegularFile(const ConversionContext& ctx, int fd, off_t offset, off_t limit,
                       const std::string& name, ScratchBuffer& scratch, Utf8Validator& check,
                       bool& atEnd);

/// The source's read function with the bytes held back by the decision served first. `source`
/// must outlive it.
SourceReader::ReadFunction AfterHeldBack(DecidedSource& source, SourceReader::ReadFunction read);

} // namespace kavro
