// The driver: settle the language and the style, open the files, decide the code page, write
// the page, put it in its place. Each step has a file of its own.
#include "Engine.h"

#include "CodePageDecision.h"
#include "GrammarScanner.h"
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

/// The scanner of the source in work, its grammar put in the workspace: the context's grammar
/// when it names one, else the language given, or the one detected from the name and, where it
/// decides, the first line (`firstLine` reads it). Null: no scanner fits.
template <class FirstLine>
TScanner ChooseScanner(const ConversionContext& ctx, ConversionWorkspace& work,
                       std::string_view name, TSourceLanguage Language, FirstLine firstLine) {
    work.Grammar = nullptr;
    SourceSyntax syntax{Language, nullptr};
    if (!ctx.Grammar.empty())
        syntax = {slUnknown, FindGrammarLanguage(ctx.Grammar)};
    else if (Language == slAutodetect)
        syntax = DetectSyntax(name, FirstLineDecides(name) ? firstLine() : std::string());
    if (syntax.Grammar == nullptr) return ScannerFor(syntax.Language);
    work.Grammar = syntax.Grammar;
    if (!work.GrammarWork) work.GrammarWork = std::make_shared<GrammarWorkspace>();
    return ConvertWithGrammar;
}

/// The first line of a regular file from `offset` on (as far as a "#!" line matters), read
/// without moving the file's position; empty for any other file.
std::string FirstLineOf(int fd, const struct stat& info, off_t offset) {
    std::string line(256, '\0');
    if (!S_ISREG(info.st_mode) || offset < 0) return {};
    const ssize_t got = ::pread(fd, line.data(), line.size(), offset);
    line.resize(got > 0 ? std::size_t(got) : 0);
    return line.substr(0, line.find('\n'));
}

/// The first line of a text held in memory.
std::string FirstLineOf(std::string_view text) {
    return std::string(text.substr(0, std::min<std::size_t>(text.find('\n'), 256)));
}

/// ConvertFile, but for the cancel of a blocked call, which it raises.
ConversionOutcome ConvertOneFile(const ConversionContext& ctx, ConversionWorkspace& work,
                                 const std::string& SourceFile, const std::string& TargetFile,
                                 TSourceLanguage Language) {
    if (ctx.Cancelled()) return ConversionOutcome::Cancelled;
    Prepare(ctx, work);
    struct stat sourceInfo {};
    const FileDescriptor source = OpenSource(ctx, SourceFile, sourceInfo);
    PageTarget target(ctx, TargetFile, SourceFile, sourceInfo);
    const TScanner scanner = ChooseScanner(ctx, work, SourceFile, Language, [&] {
        return FirstLineOf(source.Get(), sourceInfo, ::lseek(source.Get(), 0, SEEK_CUR));
    });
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
    Prepare(ctx, work);
    RefuseOutputIntoInput(inFd, outFd);
    // A stream cannot be read twice: its name alone decides.
    const TScanner scanner =
        ChooseScanner(ctx, work, title, Language, [] { return std::string(); });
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
        Prepare(ctx, work);
    } else {
        work.CurrentStyle = *style;
        work.DarkStyle.reset();
    }
    const TScanner scanner =
        ChooseScanner(ctx, work, title, Language, [source] { return FirstLineOf(source); });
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
