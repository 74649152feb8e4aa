// The page of a regular file that begins with ASCII, whose code page its conversion's own reads
// decide, so that the file is read once where it can be.
#include "WatchedPage.h"

#include "CodePageDecision.h"
#include "MarkupCache.h"
#include "PageWriting.h"
#include "PosixFiles.h"

#include "base/Errors.h"
#include "markup/Page.h"

#include <algorithm>
#include <cerrno>
#include <functional>
#include <limits>
#include <optional>
#include <unistd.h>
#include <utility>

namespace kavro {
namespace {

/// Writes all of [data, data + size) at `offset` of `fd`.
void PwriteAll(int fd, const char* data, std::size_t size, off_t offset, const std::string& name) {
    while (size != 0) {
        const ssize_t done = ::pwrite(fd, data, size, offset);
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0)
            throw EInOutError("Unable to write to " + name + ": " + Reason(done < 0 ? errno : EIO));
        data += done;
        size -= static_cast<std::size_t>(done);
        offset += done;
    }
}

/// Moves `size` bytes of the file `fd` from offset `from` to offset `to`, in blocks taken in the
/// order that never overwrites a byte before it has been moved.
void MoveFileBytes(int fd, off_t from, off_t to, off_t size, const std::string& name) {
    if (from == to || size <= 0) return;
    ScratchBuffer buffer(static_cast<std::size_t>(std::min<off_t>(size, 256 * 1024)));
    const auto block = static_cast<off_t>(buffer.size());
    const auto transfer = [&](off_t offset, off_t n) {
        for (off_t done = 0; done < n;) {
            const ssize_t got = ::pread(fd, buffer.data() + done,
                                        static_cast<std::size_t>(n - done), from + offset + done);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0)
                throw EInOutError("Unable to write to " + name + ": " +
                                  Reason(got < 0 ? errno : EIO));
            done += got;
        }
        PwriteAll(fd, buffer.data(), static_cast<std::size_t>(n), to + offset, name);
    };
    if (to < from) {
        for (off_t offset = 0; offset < size; offset += block)
            transfer(offset, std::min(block, size - offset));
    } else {
        for (off_t end = size; end > 0; end -= block) {
            const off_t n = std::min(block, end);
            transfer(end - n, n);
        }
    }
}

/// Gives the page in `out`, `written` bytes of which the first `headLength` are its head, the
/// head `titled` of the UTF-8 markup `markup` in place of its own, moving the rest in place: the
/// file is the page's own until it is committed. Leaves the offset at the new end.
void ReplaceHead(int out, off_t headLength, off_t written, const std::string& titled,
                 const PageMarkup& markup, const std::string& TargetFile) {
    std::string head;
    const bool utf8 = true;
    PageBytes(
        markup, [&head](const char* data, std::size_t size) { head.append(data, size); }, utf8,
        XmlTableLookup())(titled.data(), titled.size());
    const auto newHead = static_cast<off_t>(head.size());
    const off_t end = written - headLength + newHead;
    MoveFileBytes(out, headLength, newHead, written - headLength, TargetFile);
    PwriteAll(out, head.data(), head.size(), 0, TargetFile);
    if ((end < written && ::ftruncate(out, end) != 0) || ::lseek(out, end, SEEK_SET) != end)
        throw EInOutError("Unable to write to " + TargetFile + ": " + Reason(errno));
}

} // namespace

bool WriteWatchedPage(const ConversionContext& ctx, ConversionWorkspace& work, TScanner scanner,
                      CodePageWatch& watch, int sourceFd, off_t start,
                      const std::string& SourceFile, int out, const std::string& TargetFile) {
    TargetWriter* writing = nullptr;      // the writer of the page in work
    off_t headLength = -1;                // the bytes of its head
    std::optional<PageMarkup> switchedTo; // the markup of the code page it was carried over to
    bool pageUtf8 = watch.Utf8;           // its code page, as its bytes are written
    // The page so far has no byte above 127 but in its head, and it is carried over to UTF-8
    // when that gives the same markup around the words: a new head, and the rest as it stands.
    watch.SwitchToUtf8 = [&] {
        if (writing == nullptr || headLength < 0) return false;
        PageMarkup markup;
        BuildMarkup(work.CurrentStyle, OptionsOfPage(ctx, work, true), markup);
        if (markup.HighlightMarkup != work.Markup.HighlightMarkup) return false;
        writing->Flush();
        const off_t written = ::lseek(out, 0, SEEK_CUR);
        if (written < headLength) return false;
        ReplaceHead(out, headLength, written, PageHead(markup, SourceFile), markup, TargetFile);
        switchedTo.emplace(std::move(markup));
        pageUtf8 = true;
        return true;
    };
    {
        BuildPageMarkup(ctx, work, pageUtf8);
        TargetWriter writer(PageBytes(work.Markup,
                                      WriteTo(ctx.ConversionCancelled, out, TargetFile), pageUtf8,
                                      XmlTableLookup()),
                            TargetWriter::DefaultBufferSize, &work.WriteBuffer);
        // The watch settles the code page in the read that meets the first byte above 127, so
        // the tab stops count that block and the rest in the code page settled.
        SourceReader in(
            ScannedSource(ctx, watch.Utf8,
                          watch.Reads(ReadFrom(ctx.ConversionCancelled, sourceFd, SourceFile))),
            SourceReader::DefaultChunkSize, &work.ReadBuffer);
        in.StopWhen(ctx.ConversionCancelled);
        writer.Put(PageHead(work.Markup, SourceFile));
        writer.Flush();
        headLength = ::lseek(out, 0, SEEK_CUR);
        writing = &writer;
        scanner(in, writer, EnvironmentOf(ctx, work));
        watch.Finish();
        writing = nullptr;
        watch.SwitchToUtf8 = nullptr;
        if (switchedTo) {
            work.Markup = std::move(*switchedTo);
            work.MarkupSource.emplace(work.CurrentStyle, OptionsOfPage(ctx, work, watch.Utf8));
            switchedTo.reset();
        }
        if (ctx.Cancelled()) return false;
        if (!watch.Restart) {
            writer.Put(PageTail(work.Markup));
            writer.Flush();
            return true;
        }
    }
    // Begun in the wrong code page: written again from the start in the right one.
    if (::ftruncate(out, 0) != 0 || ::lseek(out, 0, SEEK_SET) != 0)
        throw EInOutError("Unable to write to " + TargetFile + ": " + Reason(errno));
    if (::lseek(sourceFd, start, SEEK_SET) != start)
        throw EInOutError("Unable to read " + SourceFile + ": " + Reason(errno));
    return WritePage(ctx, work, scanner, ReadFrom(ctx.ConversionCancelled, sourceFd, SourceFile),
                     WriteTo(ctx.ConversionCancelled, out, TargetFile), SourceFile, watch.Utf8);
}

} // namespace kavro
