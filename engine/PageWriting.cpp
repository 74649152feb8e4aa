// The page around the scanner's lines, through the workspace's buffers.
#include "PageWriting.h"

#include "MarkupCache.h"
#include "TabStops.h"

#include "markup/Page.h"

#include <cstdint>
#include <utility>

namespace kavro {

bool XmlTableLookup() {
    return ScannerByteSearch() != ByteSearch::Sse2;
}

SourceReader::ReadFunction Counted(const ConversionContext& ctx, SourceReader::ReadFunction read) {
    if (!ctx.ReadProgress) return read;
    // The running total lives in the closure, so reads of 4096, 100 and 0 bytes report 4096, 4196
    // and 4196. The callback is held by reference, so ctx must outlive the returned function.
    return [&report = ctx.ReadProgress, read = std::move(read),
            total = std::uint64_t{0}](char* into, std::size_t size) mutable -> std::size_t {
        const std::size_t got = read(into, size);
        total += got;
        report(total);
        return got;
    };
}

SourceReader::ReadFunction ScannedSource(const ConversionContext& ctx, const bool& utf8,
                                         SourceReader::ReadFunction read) {
    // Counted beneath the tab expansion, so progress is in bytes of the source, not in the spaces
    // that replace its tabs.
    read = Counted(ctx, std::move(read));
    if (ctx.TabWidth == 0) return read;
    return TabsExpanded(ctx.TabWidth, utf8, std::move(read));
}

ScanEnvironment EnvironmentOf(const ConversionContext& ctx, const ConversionWorkspace& work) {
    ScanEnvironment env;
    env.Markup = MarkupViews(work.Markup.HighlightMarkup);
    env.ConversionCancelled = ctx.ConversionCancelled;
    env.Grammar = work.Grammar;
    // Only lent to the scanner: the workspace keeps ownership and must outlive the environment.
    env.GrammarWork = work.GrammarWork.get();
    env.LineNumberOpen = work.Markup.LineNumberOpen;
    env.LineNumberMiddle = work.Markup.LineNumberMiddle;
    env.LineNumberClose = work.Markup.LineNumberClose;
    return env;
}

bool WritePage(const ConversionContext& ctx, ConversionWorkspace& work, TScanner scanner,
               SourceReader::ReadFunction read, TargetWriter::WriteFunction write,
               std::string_view title, bool utf8, bool keepCancelled) {
    // Comes first, because the writer, the head, the scanner's environment and the tail all read
    // work.Markup.
    BuildPageMarkup(ctx, work, utf8);
    TargetWriter out(PageBytes(work.Markup, std::move(write), utf8, XmlTableLookup()),
                     TargetWriter::DefaultBufferSize, &work.WriteBuffer);
    SourceReader in(ScannedSource(ctx, utf8, std::move(read)), SourceReader::DefaultChunkSize,
                    &work.ReadBuffer);
    in.StopWhen(ctx.ConversionCancelled);
    out.Put(PageHead(work.Markup, title));
    scanner(in, out, EnvironmentOf(ctx, work));
    // Asked once after the scan, so the tail, the flush and the result agree even if a cancel
    // arrives later.
    const bool complete = !ctx.Cancelled();
    if (complete) out.Put(PageTail(work.Markup));
    // A cancelled page that is kept is flushed without its tail, and the result is still false.
    if (complete || keepCancelled) out.Flush();
    return complete;
}

} // namespace kavro
