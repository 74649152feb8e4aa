// The code page decision: a UTF-8 page for a source that holds a byte above 127 and is
// well-formed UTF-8 as a whole (or, for a stream, in its first StreamDecisionBytes).
#include "CodePageDecision.h"

#include "PosixFiles.h"

#include "base/Codepage.h"
#include "base/Errors.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace kavro {
namespace {

/// The reads of the check of a regular file: blocks that stay in the processor's cache, at an
/// address aligned to a cache line, where the kernel's copy out of the page cache runs several
/// times faster than into an address that is not.
constexpr std::size_t CheckBlockSize = 64 * 1024;
constexpr std::size_t CheckBlockAlignment = 64;

/// Reads a regular file from `offset` to its end and tells whether it holds a byte above 127 and
/// is well-formed UTF-8 as a whole. Stops at the first fault and on a cancellation.
bool RegularFileIsUtf8(const ConversionContext& ctx, int fd, off_t offset, const std::string& name,
                       ScratchBuffer& scratch) {
    Utf8Validator check;
    bool atEnd = false;
    CheckRegularFile(ctx, fd, offset, std::numeric_limits<off_t>::max(), name, scratch, check,
                     atEnd);
    return atEnd && check.Valid() && check.SawNonAscii();
}

/// Reads up to StreamDecisionBytes of a stream and tells whether they hold a byte above 127 and
/// are well-formed UTF-8; a character cut by that limit counts as well-formed. Stops reading at
/// the first fault.
void DecideStream(const ConversionContext& ctx, const SourceReader::ReadFunction& read,
                  DecidedSource& source) {
    Utf8Validator check;
    std::string& held = source.HeldBack;
    while (held.size() < StreamDecisionBytes) {
        const std::size_t before = held.size();
        held.resize(before +
                    std::min(SourceReader::DefaultChunkSize, StreamDecisionBytes - before));
        const std::size_t got = read(held.data() + before, held.size() - before);
        held.resize(before + got);
        if (got == 0) {
            source.AtEnd = true;
            source.Utf8 = check.Valid() && check.SawNonAscii();
            return;
        }
        check.Feed(held.data() + before, got);
        if (check.Failed() || ctx.Cancelled()) return;
    }
    source.Utf8 = check.SawNonAscii();
}

} // namespace

/// Feeds `check` with a regular file from `offset` on, at most `limit` bytes, through the scratch
/// buffer and without moving the file's offset. Stops at the end (setting `atEnd`), at the first
/// fault and on a cancellation; returns the number of bytes fed.
off_t CheckRegularFile(const ConversionContext& ctx, int fd, off_t offset, off_t limit,
                       const std::string& name, ScratchBuffer& scratch, Utf8Validator& check,
                       bool& atEnd) {
    if (scratch.size() < CheckBlockSize + CheckBlockAlignment)
        scratch.resize(CheckBlockSize + CheckBlockAlignment);
    const auto misalignment =
        reinterpret_cast<std::uintptr_t>(scratch.data()) % CheckBlockAlignment;
    char* const block =
        scratch.data() + (misalignment == 0 ? 0 : CheckBlockAlignment - misalignment);
    off_t fed = 0;
    atEnd = false;
    while (fed < limit) {
        const auto size = static_cast<std::size_t>(
            std::min<off_t>(static_cast<off_t>(CheckBlockSize), limit - fed));
        const ssize_t got = ::pread(fd, block, size, offset + fed);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw EInOutError("Unable to read " + name + ": " + Reason(errno));
        }
        if (got == 0) {
            atEnd = true;
            break;
        }
        check.Feed(block, static_cast<std::size_t>(got));
        fed += got;
        if (check.Failed() || ctx.Cancelled()) break;
    }
    return fed;
}

DecidedSource DecideCodePage(const ConversionContext& ctx, ScratchBuffer& scratch, int fd,
                             const SourceReader::ReadFunction& read, const std::string& name) {
    DecidedSource source;
    switch (ctx.SourceEncoding) {
    case seWindows1250: break;
    case seUtf8: source.Utf8 = true; break;
    default: {
        struct stat info {};
        const off_t offset = ::lseek(fd, 0, SEEK_CUR);
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && offset >= 0)
            source.Utf8 = RegularFileIsUtf8(ctx, fd, offset, name, scratch);
        else
            DecideStream(ctx, read, source);
        break;
    }
    }
    return source;
}

bool TextIsUtf8Page(const ConversionContext& ctx, std::string_view text) {
    if (ctx.SourceEncoding != seAuto) return ctx.SourceEncoding == seUtf8;
    Utf8Validator check;
    check.Feed(text.data(), text.size());
    return check.Valid() && check.SawNonAscii();
}

SourceReader::ReadFunction AfterHeldBack(DecidedSource& source, SourceReader::ReadFunction read) {
    if (source.HeldBack.empty() && !source.AtEnd) return read;
    return [&source, read = std::move(read),
            offset = std::size_t{0}](char* into, std::size_t size) mutable -> std::size_t {
        const std::string& held = source.HeldBack;
        if (offset < held.size()) {
            const std::size_t n = std::min(size, held.size() - offset);
            std::memcpy(into, held.data() + offset, n);
            offset += n;
            return n;
        }
        // A terminal that has reported its end is not asked again.
        return source.AtEnd ? 0 : read(into, size);
    };
}

} // namespace kavro
