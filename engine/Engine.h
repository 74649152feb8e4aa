// The conversion engine's entry points: one source file in, one highlighted page out.
#pragma once

#include "base/Types.h"
#include "markup/HtmlStyle.h"
#include "markup/Markup.h"

#include "ScratchBuffer.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kavro {

struct GrammarLanguage;
struct GrammarWorkspace;

/// What happened to one source: its page written, or why there is none.
enum class ConversionOutcome {
    Converted,           ///< the page is complete and in its place
    Cancelled,           ///< a cancel stopped it; no page was kept (a pipe's page just stops)
    LanguageNotDetected, ///< no scanner fits the source's language; nothing was created
};

/// A dark partner that the style names and a page cannot take.
struct DarkPartnerProblem {
    std::string StyleName;   ///< the style that names it
    std::string PartnerName; ///< the name it gives
    std::string Error;       ///< why its file could not be read; empty: there is no such style
    bool operator==(const DarkPartnerProblem&) const = default;
};

/// What the caller asks of every conversion. A batch running on several threads gives every
/// worker its own copy; the copies share the cancel flag and the style file last read.
struct ConversionContext {
    std::string ProgramDir; ///< ends in "/"; styles/ is found below it
    std::string StyleName;  ///< the style loaded for every file
    /// The grammar that highlights every file: a Name of GrammarLanguages() (grammar/), which
    /// stands in for the language argument; empty: the language argument decides, as for the
    /// nine items of the language chooser. A name no grammar has converts nothing
    /// (LanguageNotDetected).
    std::string Grammar;
    MarkupOptions Options;                   ///< method, format, class names, title, home page
    TSourceEncoding SourceEncoding = seAuto; ///< decides the code page of every page
    std::string HtmlExtension = "html"; ///< the batch extension, without the dot: pages have it
    /// TABs become spaces up to the next tab stop, one every TabWidth columns; 0: TABs stay.
    unsigned TabWidth = 0;
    std::atomic<bool>* ConversionCancelled = nullptr; ///< may be shared; null: never cancelled
    /// Called after every block read from the source of the page in work, with the bytes read so
    /// far (a page begun again counts from 0); on the converting thread. May be empty.
    std::function<void(std::uint64_t)> ReadProgress;
    /// Sources that are no regular file (a pipe, a device) are refused before anything is read.
    bool RegularSourcesOnly = false;
    /// A pipe as the target is refused at once when no process reads it, rather than waited for.
    bool PipeTargetNeedsReader = false;
    /// The style file last read; the copies of a context (the workers of a batch) share it.
    std::shared_ptr<StyleFileCache> StyleFiles = std::make_shared<StyleFileCache>();
    /// The same for the style's dark partner.
    std::shared_ptr<StyleFileCache> DarkStyleFiles = std::make_shared<StyleFileCache>();
    /// Told, on the converting thread, of a dark partner that a page goes without (the page is
    /// written all the same, without the partner's rules). May be empty.
    std::function<void(const DarkPartnerProblem&)> DarkPartnerUnused;

    bool Cancelled() const {
        return ConversionCancelled != nullptr &&
               ConversionCancelled->load(std::memory_order_relaxed);
    }
};

/// What conversions keep from one file to the next on one thread: the loaded style, the markup
/// built from it and the buffers. Nothing in it needs resetting between files; a worker of a
/// batch has its own.
struct ConversionWorkspace {
    THTMLStyles CurrentStyle{}; ///< reloaded for every file (its file read when it has changed)
    /// The loaded style's dark partner, when it names one that the CSS class method can use.
    std::optional<THTMLStyles> DarkStyle;
    PageMarkup Markup; ///< rebuilt for every file whose style or options have changed
    /// The style and options (in the page's code page) that Markup was built from, once built.
    std::optional<std::pair<THTMLStyles, MarkupOptions>> MarkupSource;
    ScratchBuffer ReadBuffer, WriteBuffer; ///< scratch
    /// The grammar of the file in work; null: one of the eight scanners converts it.
    const GrammarLanguage* Grammar = nullptr;
    /// The grammar scanner's parser and buffers, made for the first file a grammar converts.
    std::shared_ptr<GrammarWorkspace> GrammarWork;
};

/// The bytes that decide the code page of a source that cannot be read twice (a pipe, a terminal):
/// with seAuto they are read and checked before the page head is written, and a byte after them
/// that is not UTF-8 passes into a page that has already declared UTF-8.
inline constexpr std::size_t StreamDecisionBytes = 4 * 1024 * 1024;

/// Converts SourceFile into the page TargetFile and says what happened; input/output failures
/// raise EInOutError. ctx.Options.Utf8Page is not read: the source encoding decides it per page.
/// The target is never the source, and an existing regular file is replaced only when it is a page:
/// its name and, for a link, the name of the file it leads to end in ".html", ".htm", ".xhtml",
/// ".xht" or the context's HtmlExtension (unless that is a source extension, one that
/// DetectLanguage lists). Any other target raises an error before anything is created. With seAuto
/// the code page of a regular file's page is decided by the whole file: a file that begins with 64
/// KiB of ASCII and whose page is written beside its target is checked by the conversion's own
/// reads (a page found to be UTF-8 after all gets its new head in place, or is converted again);
/// any other is read through before the page begins. The page is written beside the file the target
/// names (symbolic links followed) and put in its place once complete, keeping an existing file's
/// permission bits, so a cancel, an error or a killed process leaves the old target as it was; a
/// target that is no regular file (a pipe, a device) is written as it stands, and one that names an
/// open descriptor of the process
/// (/dev/stdout, /dev/fd/3, /proc/self/fd/3) is written through that descriptor, where it stands. A
/// cancel takes effect within one read block, however long the line, and at once in a read, a write
/// or an open that waits (for a pipe, a terminal, a fifo) when a signal interrupts it.
ConversionOutcome ConvertFile(const ConversionContext& ctx, ConversionWorkspace& work,
                              const std::string& SourceFile, const std::string& TargetFile,
                              TSourceLanguage Language);

/// Converts everything readable from inFd into a page written to outFd, titled `title` (a file
/// name; escaped and brought into the page's code page like a source name). For pipes.
/// slAutodetect detects from the title. With seAuto a regular file is checked as a whole, and any
/// other input by its first StreamDecisionBytes.
ConversionOutcome ConvertDescriptors(const ConversionContext& ctx, ConversionWorkspace& work,
                                     int inFd, int outFd, std::string_view title,
                                     TSourceLanguage Language);

/// Converts `source`, the bytes of a file named `title`, into a page held in memory: the bytes
/// ConvertFile writes for that file with the same context. `style`, when given, stands in for the
/// style file (unsaved edits, a style without backgrounds). `page` holds the page when the
/// outcome is Converted, and is empty otherwise.
ConversionOutcome ConvertText(const ConversionContext& ctx, ConversionWorkspace& work,
                              std::string_view source, std::string_view title,
                              TSourceLanguage Language, std::string& page,
                              const THTMLStyles* style = nullptr);

/// The style sheet of ctx's style as a file for a site's CSS (StyleSheetFile): the class method's
/// rules whatever the context's method, with its dark partner's where the style names one, and the
/// rules of the context's line numbers and print choice. Raises what loading the style raises.
std::string StyleSheetOf(const ConversionContext& ctx);

/// Writes `sheet` into `target` as a page is written (PageTarget): an existing regular file is
/// replaced only when its name, and for a link the name of the file it leads to, ends in ".css",
/// and only once the sheet is complete; a stream the process holds (/dev/stdout) is written
/// through. Raises EInOutError.
void WriteStyleSheet(const ConversionContext& ctx, const std::string& target,
                     std::string_view sheet);

/// The language of a file name, from its extension: one of the eight scanners' (a name without
/// an extension is slText), else slUnknown. Never slAutodetect.
TSourceLanguage DetectLanguage(std::string_view FileName);

/// What converts a source: one of the eight scanners (Grammar null), or a grammar.
struct SourceSyntax {
    TSourceLanguage Language = slUnknown; ///< the eight's; slUnknown with a grammar
    const GrammarLanguage* Grammar = nullptr;
    bool Known() const { return Grammar != nullptr || Language != slUnknown; }
};

/// Whether the first line of a file of this name takes part in detecting its language: the name
/// has no extension, or one that neither the eight nor a grammar knows.
bool FirstLineDecides(std::string_view FileName);

/// The language of a source. An extension that the eight know keeps their rule (".c" and ".h"
/// are C++, ".txt" text); the extensions of pages (".html", ".htm", ".xhtml", ".xht") stay
/// unrecognised whatever the first line; otherwise the grammars' extensions decide; then, where
/// FirstLineDecides, a first line "#!" that names an interpreter (a grammar's, or node for
/// JavaScript); otherwise a name without an extension is text and any other is slUnknown.
SourceSyntax DetectSyntax(std::string_view FileName, std::string_view FirstLine);

} // namespace kavro
