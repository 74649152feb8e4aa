// The driver: settle the language and the style, open the files, decide the code page, write
// the page, put it in its place. Each step has a file of its own.
#include "Engine.h"

#include "CodePageDecision.h"
#include "MarkupCache.h"
#include "PageFiles.h"
#include "PageWriting.h"
#include "PosixFiles.h"
#include "Scanners.h"
#include "WatchedPage.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace kavro {
namespace {

/// The scanner of the conversion: the grammar's when the context names one.
TScanner ScannerOf(const ConversionContext& ctx, TSourceLanguage Language) {
    if (!ctx.Grammar.empty()) return nullptr; // no grammar is built in yet
    return ScannerFor(Language);
}

/// ConvertFile, but for the cancel of a blocked call, which it raises.
ConversionOutcome ConvertOneFile(const ConversionContext& ctx, ConversionWorkspace& work,
                                 const std::string& SourceFile, const std::string& TargetFile,
                                 TSourceLanguage Language) {
    if (ctx.Cancelled()) return ConversionOutcome::Cancelled;
    Language = Prepare(ctx, work, SourceFile, Language);
    struct stat sourceInfo {};
    const FileDescriptor source = OpenSource(ctx, SourceFile, sourceInfo);
    PageTarget target(ctx, TargetFile, SourceFile, sourceInfo);
    const TScanner scanner = ScannerOf(ctx, Language);
    // Nothing is created, so a file of the target's name stays as it was.
    if (scanner == nullptr) return ConversionOutcome::LanguageNotDetected;
    target.RefuseFolder();

    // Decided before the target is touched, so that a read error or a cancellation on the way
    // leaves it as it was; a file that begins with ASCII and is written beside its target, by the
    // conversion's own reads (CodePageWatch).
    const auto read = [&] { return ReadFrom(ctx.ConversionCancelled, source.Get(), SourceFile); };
    const off_t start = ::lseek(source.Get(), 0, SEEK_CUR);
    std::optional<CodePageWatch> watch;
    DecidedSource decided;
    if (!target.Direct() && ctx.SourceEncoding == seAuto && S_ISREG(sourceInfo.st_mode) &&
        start >= 0) {
        watch.emplace(ctx, source.Get(), start, SourceFile);
        watch->Begin(work.ReadBuffer);
        decided.Utf8 = watch->Utf8;
        if (!watch->Watching()) watch.reset();
    } else {
        decided = DecideCodePage(ctx, work.ReadBuffer, source.Get(), read(), SourceFile);
    }
    if (ctx.Cancelled()) return ConversionOutcome::Cancelled;

    const int out = target.Open();
    const bool complete = watch ? WriteWatchedPage(ctx, work, scanner, *watch, source.Get(), start,
                                                   SourceFile, out, TargetFile)
                                : WritePage(ctx, work, scanner, AfterHeldBack(decided, read()),
                                            WriteTo(ctx.ConversionCancelled, out, TargetFile),
                                            SourceFile, decided.Utf8);
    if (!complete) return ConversionOutcome::Cancelled; // the page in work is gone with the target
    target.Finish();
    return ConversionOutcome::Converted;
}

/// ConvertDescriptors, but for the cancel of a blocked call, which it raises.
ConversionOutcome ConvertStream(const ConversionContext& ctx, ConversionWorkspace& work, int inFd,
                                int outFd, std::string_view title, TSourceLanguage Language) {
    if (ctx.Cancelled()) return ConversionOutcome::Cancelled;
    Language = Prepare(ctx, work, title, Language);
    RefuseOutputIntoInput(inFd, outFd);
    const TScanner scanner = ScannerOf(ctx, Language);
    if (scanner == nullptr) return ConversionOutcome::LanguageNotDetected;
    const auto read = [&] { return ReadFrom(ctx.ConversionCancelled, inFd, "the standard input"); };
    DecidedSource decided =
        DecideCodePage(ctx, work.ReadBuffer, inFd, read(), "the standard input");
    if (ctx.Cancelled()) return ConversionOutcome::Cancelled; // nothing written yet
    // A page cut short by a cancellation cannot be taken back from a pipe; it just stops.
    return WritePage(ctx, work, scanner, AfterHeldBack(decided, read()),
                     WriteTo(ctx.ConversionCancelled, outFd, "the standard output"), title,
                     decided.Utf8, true)
               ? ConversionOutcome::Converted
               : ConversionOutcome::Cancelled;
}

} // namespace

ConversionOutcome ConvertFile(const ConversionContext& ctx, ConversionWorkspace& work,
                              const std::string& SourceFile, const std::string& TargetFile,
                              TSourceLanguage Language) {
    try {
        return ConvertOneFile(ctx, work, SourceFile, TargetFile, Language);
    } catch (const InterruptedByCancel&) {
        // Cancelled while waiting for a pipe, a terminal or a fifo: the page in work is gone with
        // the stack, as on any cancel.
        return ConversionOutcome::Cancelled;
    }
}

ConversionOutcome ConvertDescriptors(const ConversionContext& ctx, ConversionWorkspace& work,
                                     int inFd, int outFd, std::string_view title,
                                     TSourceLanguage Language) {
    try {
        return ConvertStream(ctx, work, inFd, outFd, title, Language);
    } catch (const InterruptedByCancel&) {
        // Cancelled while waiting for the input or the output.
        return ConversionOutcome::Cancelled;
    }
}

ConversionOutcome ConvertText(const ConversionContext& ctx, ConversionWorkspace& work,
                              std::string_view source, std::string_view title,
                              TSourceLanguage Language, std::string& page,
                              const THTMLStyles* style) {
    page.clear();
    if (ctx.Cancelled()) return ConversionOutcome::Cancelled;
    if (style == nullptr) {
        Language = Prepare(ctx, work, title, Language);
    } else {
        if (Language == slAutodetect) Language = DetectLanguage(title);
        work.CurrentStyle = *style;
        work.DarkStyle.reset();
    }
    const TScanner scanner = ScannerOf(ctx, Language);
    if (scanner == nullptr) return ConversionOutcome::LanguageNotDetected;
    // The whole text is at hand, so it decides the code page as a whole regular file does.
    page.reserve(source.size() + source.size() / 2 + 1024);
    const auto read = [rest = source](char* into, std::size_t size) mutable -> std::size_t {
        const std::size_t n = std::min(size, rest.size());
        std::memcpy(into, rest.data(), n);
        rest.remove_prefix(n);
        return n;
    };
    const auto write = [&page](const char* data, std::size_t size) { page.append(data, size); };
    if (WritePage(ctx, work, scanner, read, write, title, TextIsUtf8Page(ctx, source)))
        return ConversionOutcome::Converted;
    page.clear();
    return ConversionOutcome::Cancelled;
}

} // namespace kavro
