// ConvertFile and ConvertDescriptors: settle the language, rebuild the markup, open the files,
// write the page head, run the scanner, then finish the page or discard it.
#include "Engine.h"

#include "Scanners.h"
#include "SourceReader.h"
#include "TargetWriter.h"

#include "markup/Codepage.h"
#include "markup/Errors.h"
#include "markup/FileReplacement.h"
#include "markup/Page.h"
#include "markup/Text.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <limits>
#include <optional>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace kavro {
namespace {

std::string Reason(int error) {
    return std::system_category().message(error);
}

/// An open file descriptor, closed when it goes out of scope.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    FileDescriptor& operator=(FileDescriptor&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int Get() const { return fd_; }
    /// Closes now; returns 0 or the error.
    int Close() {
        const int fd = fd_;
        fd_ = -1;
        return fd < 0 || ::close(fd) == 0 ? 0 : errno;
    }

private:
    int fd_;
};

/// Raised where a read, a write or an open that a signal interrupted finds a cancel asked for: a
/// conversion blocked on a pipe, a terminal or a fifo ends as a cancelled one.
struct InterruptedByCancel {};

/// After a call that a signal interrupted (EINTR): ends the conversion when the signal asked for a
/// cancel; otherwise the call is tried again.
void StopIfCancelled(const std::atomic<bool>* cancel) {
    if (cancel != nullptr && cancel->load(std::memory_order_relaxed)) throw InterruptedByCancel{};
}

/// open(), waiting as long as it takes (for a fifo's other end), unless a cancel ends the wait.
int OpenFile(const ConversionContext& ctx, const std::string& path, int flags) {
    for (;;) {
        const int fd = ::open(path.c_str(), flags);
        if (fd >= 0 || errno != EINTR) return fd;
        StopIfCancelled(ctx.ConversionCancelled);
    }
}

SourceReader::ReadFunction ReadFrom(const ConversionContext& ctx, int fd, std::string name) {
    return [fd, name = std::move(name),
            cancel = ctx.ConversionCancelled](char* into, std::size_t size) -> std::size_t {
        for (;;) {
            const ssize_t got = ::read(fd, into, size);
            if (got >= 0) return static_cast<std::size_t>(got);
            if (errno != EINTR) throw EInOutError("Unable to read " + name + ": " + Reason(errno));
            StopIfCancelled(cancel);
        }
    };
}

void WriteAll(const std::atomic<bool>* cancel, int fd, const std::string& name, const char* data,
              std::size_t size) {
    while (size != 0) {
        const ssize_t done = ::write(fd, data, size);
        if (done < 0) {
            if (errno != EINTR)
                throw EInOutError("Unable to write to " + name + ": " + Reason(errno));
            StopIfCancelled(cancel);
            continue;
        }
        data += done;
        size -= static_cast<std::size_t>(done);
    }
}

TargetWriter::WriteFunction WriteTo(const ConversionContext& ctx, int fd, std::string name) {
    return [fd, name = std::move(name), cancel = ctx.ConversionCancelled](
               const char* data, std::size_t size) { WriteAll(cancel, fd, name, data, size); };
}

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

// ---- The code page of a page ------------------------------------------------------------------

/// How the source of one page is read once its code page is decided: the bytes the decision took
/// from a source that cannot be read twice come first, then the rest of the source.
struct DecidedSource {
    bool Utf8 = false;
    std::string HeldBack; ///< bytes read from a stream for the decision, not yet converted
    bool AtEnd = false;   ///< the stream ended while they were read
};

/// The reads of the check of a regular file: blocks that stay in the processor's cache, at an
/// address aligned to a cache line, where the kernel's copy out of the page cache runs several
/// times faster than into an address that is not.
constexpr std::size_t CheckBlockSize = 64 * 1024;
constexpr std::size_t CheckBlockAlignment = 64;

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

/// The code page of a large regular file's page, decided while the file is converted, so that
/// the file is read once where it can be. A first block that is the whole file, that is not
/// UTF-8, or that holds UTF-8 (which one stray byte anywhere undoes: the rest is then read through
/// at once) decides before the page is begun. A file that starts with a block of ASCII is begun
/// as Windows-1250 and checked by the conversion's own reads: at the first byte above 127, or
/// where the conversion ends before the file does, the rest is read through. When it is UTF-8 after
/// all, the page is carried over to a UTF-8 head (SwitchToUtf8) or, where that cannot be done, the
/// reads end there (the source looks exhausted) and the page is converted again from the start.
class CodePageWatch {
public:
    CodePageWatch(const ConversionContext& ctx, int fd, off_t start, const std::string& name)
        : ctx_(ctx), fd_(fd), start_(start), name_(name) {}

    /// Checks the first block through `scratch` and, where it calls for that, the rest.
    void Begin(ScratchBuffer& scratch) {
        bool atEnd = false;
        seen_ = CheckRegularFile(ctx_, fd_, start_, FirstBlockSize, name_, scratch, check_, atEnd);
        if (!atEnd && !check_.Failed() && check_.SawNonAscii())
            CheckRegularFile(ctx_, fd_, start_ + seen_, std::numeric_limits<off_t>::max(), name_,
                             scratch, check_, atEnd);
        watching_ = !atEnd && !check_.Failed() && !check_.SawNonAscii() && !ctx_.Cancelled();
        Utf8 = atEnd && check_.Valid() && check_.SawNonAscii();
    }

    /// Carries the page in work over to UTF-8: true when it has done so.
    std::function<bool()> SwitchToUtf8;

    /// `read` with the check on the way.
    SourceReader::ReadFunction Reads(SourceReader::ReadFunction read) {
        return [this, read = std::move(read)](char* into, std::size_t size) -> std::size_t {
            const std::size_t got = read(into, size);
            if (!watching_) return got;
            const off_t from = served_;
            served_ += static_cast<off_t>(got);
            if (served_ > seen_) {
                const off_t skip = std::max<off_t>(seen_ - from, 0);
                check_.Feed(into + skip, got - static_cast<std::size_t>(skip));
                seen_ = served_;
            }
            if (!check_.SawNonAscii()) return got; // ASCII so far; at the end, Windows-1250
            DecideByTheRest();
            return Restart ? 0 : got;
        };
    }

    /// After the conversion, which may have ended before the source did (at a line that begins
    /// with Ctrl+Z): the rest decides too.
    void Finish() {
        if (watching_) DecideByTheRest();
    }

    /// Later reads may still change the code page.
    bool Watching() const { return watching_; }

    bool Utf8 = false;    ///< the code page the page is written in
    bool Restart = false; ///< the page is to be written again, in Utf8's code page

private:
    static constexpr off_t FirstBlockSize = 64 * 1024;

    /// Ends the watch: the rest of the file is read through, and if the file is UTF-8 the page is
    /// carried over to it or, where that cannot be done, marked to be written again.
    void DecideByTheRest() {
        watching_ = false;
        if (check_.Failed() || !RestIsUtf8() || !check_.SawNonAscii()) return; // as begun
        Utf8 = true;
        if (!SwitchToUtf8 || !SwitchToUtf8()) Restart = true;
    }

    /// Whether the file from the checked bytes on keeps the text well-formed UTF-8 to its end.
    bool RestIsUtf8() {
        ScratchBuffer scratch;
        bool atEnd = false;
        CheckRegularFile(ctx_, fd_, start_ + seen_, std::numeric_limits<off_t>::max(), name_,
                         scratch, check_, atEnd);
        return atEnd && check_.Valid() && !ctx_.Cancelled();
    }

    const ConversionContext& ctx_;
    const int fd_;
    const off_t start_;
    const std::string& name_;
    Utf8Validator check_;
    off_t seen_ = 0;   ///< bytes from start_ on that the check has taken
    off_t served_ = 0; ///< bytes from start_ on that the reads have given the conversion
    bool watching_ = false;
};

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

/// Decides the code page of the page of the source open as fd, before its head is written. A
/// regular file is checked from where it stands to its end and is then read again; any other
/// source is checked by its first bytes, which are held back for the conversion.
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

/// The source's read function with the bytes held back by the decision served first.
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

/// `write` for the page of `markup`, with the byte search in force.
TargetWriter::WriteFunction PageWrites(const PageMarkup& markup, TargetWriter::WriteFunction write,
                                       const bool& utf8) {
    return PageBytes(markup, std::move(write), utf8, ScannerByteSearch() != ByteSearch::Sse2);
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

[[noreturn]] void RefuseSourceAsTarget(const std::string& target) {
    throw EInOutError("Unable to write to " + target + ": it is the source file");
}

/// Whether the end of `name` is "." + `extension`, letters in any case.
bool EndsWithExtension(std::string_view name, std::string_view extension) {
    return name.size() > extension.size() && name[name.size() - extension.size() - 1] == '.' &&
           SameTextAscii(name.substr(name.size() - extension.size()), extension);
}

/// Whether a file of this name is a page that a conversion may replace: its extension is ".html",
/// ".htm", ".xhtml" or ".xht", letters in any case, or the batch extension in force, unless that
/// is a source file's (one that language detection lists, ".txt" say).
bool HasPageExtension(std::string_view path, std::string_view batchExtension) {
    const std::string_view name = path.substr(path.rfind('/') + 1);
    for (const std::string_view page : {"html", "htm", "xhtml", "xht"})
        if (EndsWithExtension(name, page)) return true;
    return EndsWithExtension(name, batchExtension) &&
           DetectLanguage("x." + std::string(batchExtension)) == slUnknown;
}

/// Refuses an existing regular file that is not a page, under its own name or as the file a link
/// leads to: a page written there (two sources given as source and target, say, or a target named
/// by hand) would destroy it. Pipes, devices and the like are written as they stand.
void RefuseExistingNonPage(const std::string& target, const LinkTarget& resolved,
                           std::string_view batchExtension) {
    if (!resolved.Exists || !S_ISREG(resolved.Stat.st_mode) || resolved.ProcessLink) return;
    if (!HasPageExtension(target, batchExtension))
        throw EInOutError("Unable to write to " + target +
                          ": it is an existing file that is not a page, which is never replaced");
    if (!HasPageExtension(resolved.Path, batchExtension))
        throw EInOutError("Unable to write to " + target + ": it leads to " + resolved.Path +
                          ", a file that is not a page, which is never replaced");
}

ScanEnvironment EnvironmentOf(const ConversionContext& ctx, const ConversionWorkspace& work) {
    ScanEnvironment env;
    env.Markup = MarkupViews(work.Markup.HighlightMarkup);
    env.ConversionCancelled = ctx.ConversionCancelled;
    return env;
}

/// `read` with the context's ReadProgress told after every block, counting from 0.
SourceReader::ReadFunction Counted(const ConversionContext& ctx, SourceReader::ReadFunction read) {
    if (!ctx.ReadProgress) return read;
    return [&report = ctx.ReadProgress, read = std::move(read),
            total = std::uint64_t{0}](char* into, std::size_t size) mutable -> std::size_t {
        const std::size_t got = read(into, size);
        total += got;
        report(total);
        return got;
    };
}

/// Settles the language and reloads the style (its file read again only when it has changed); the
/// first steps of both entry points.
TSourceLanguage Prepare(const ConversionContext& ctx, ConversionWorkspace& work,
                        std::string_view name, TSourceLanguage Language) {
    if (Language == slAutodetect) Language = DetectLanguage(name);
    ctx.StyleFiles->Load(ctx.ProgramDir, ctx.StyleName, work.CurrentStyle);
    return Language;
}

/// The caller's options for a page in the code page decided for it.
MarkupOptions OptionsOfPage(const ConversionContext& ctx, bool utf8Page) {
    MarkupOptions options = ctx.Options;
    options.Utf8Page = utf8Page;
    return options;
}

/// Builds the markup from the loaded style, in the code page decided for the page; only when the
/// style or the options differ from the ones it was built from, since for the same inputs
/// BuildMarkup gives the same markup.
void BuildPageMarkup(const ConversionContext& ctx, ConversionWorkspace& work, bool utf8Page) {
    MarkupOptions options = OptionsOfPage(ctx, utf8Page);
    if (!work.MarkupSource || work.MarkupSource->first != work.CurrentStyle ||
        work.MarkupSource->second != options) {
        work.MarkupSource.reset();
        BuildMarkup(work.CurrentStyle, options, work.Markup);
        work.MarkupSource.emplace(work.CurrentStyle, std::move(options));
    }
}

/// The descriptor of this process that `path`, a link of the process file system, names
/// ("/proc/self/fd/1" for /dev/stdout, "/dev/fd/3", "/proc/thread-self/fd/2"), or -1.
int OwnDescriptor(const std::string& path) {
    const auto slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.empty() || name.size() > 9 ||
        !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return -1;
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    char* real = ::realpath(folder.c_str(), nullptr);
    if (real == nullptr) return -1;
    const std::string resolved = real;
    std::free(real);
    // The folder of the process's descriptors, or of one of its threads'.
    const std::string own = "/proc/" + std::to_string(::getpid()) + "/";
    if (resolved != own + "fd" &&
        !(resolved.starts_with(own + "task/") && resolved.ends_with("/fd")))
        return -1;
    const int fd = std::stoi(name);
    return ::fcntl(fd, F_GETFD) >= 0 ? fd : -1;
}

/// ConvertFile, but for the cancel of a blocked call, which it raises.
ConversionOutcome ConvertOneFile(const ConversionContext& ctx, ConversionWorkspace& work,
                                 const std::string& SourceFile, const std::string& TargetFile,
                                 TSourceLanguage Language) {
    if (ctx.Cancelled()) return ConversionOutcome::Cancelled;
    Language = Prepare(ctx, work, SourceFile, Language);

    // Where only regular files are taken, the open does not wait for a pipe's writer.
    const int nonBlocking = ctx.RegularSourcesOnly ? O_NONBLOCK : 0;
    FileDescriptor source(OpenFile(ctx, SourceFile, O_RDONLY | O_CLOEXEC | nonBlocking));
    if (source.Get() < 0) throw EInOutError("Unable to open " + SourceFile + ": " + Reason(errno));
    struct stat sourceStat {};
    if (::fstat(source.Get(), &sourceStat) != 0)
        throw EInOutError("Unable to open " + SourceFile + ": " + Reason(errno));
    if (S_ISDIR(sourceStat.st_mode))
        throw EInOutError("Unable to open " + SourceFile + ": " + Reason(EISDIR));
    if (ctx.RegularSourcesOnly && !S_ISREG(sourceStat.st_mode))
        throw EInOutError("Unable to open " + SourceFile + ": not a regular file");

    // The target must not be the source, under its own name or another one (a link, another
    // path): replacing it would destroy the source.
    const LinkTarget resolved = ResolveLinks(TargetFile);
    const std::string& target = resolved.Path;
    struct stat targetStat = resolved.Stat;
    const bool exists = resolved.Exists;
    if (TargetFile == SourceFile || (exists && SameFile(targetStat, sourceStat)))
        RefuseSourceAsTarget(TargetFile);
    RefuseExistingNonPage(TargetFile, resolved, ctx.HtmlExtension);

    const TScanner scanner = ScannerFor(Language);
    if (scanner == nullptr) {
        // Nothing is created, so a file of the target's name stays as it was.
        return ConversionOutcome::LanguageNotDetected;
    }
    const auto cannotCreate = [&](int error) {
        throw EInOutError("Unable to create " + TargetFile + ": " + Reason(error));
    };
    if (exists && S_ISDIR(targetStat.st_mode)) cannotCreate(EISDIR);

    // A pipe, a terminal, a device or an open file named through /proc (/dev/stdout) is written
    // as it is, like the page of a pipe, and never removed; an open descriptor of this process
    // is written through. Any other page is written beside its
    // target and put in its place once complete: until then the old target stays as it was, and
    // a cancel or an error leaves nothing behind.
    const bool direct = resolved.ProcessLink || (exists && !S_ISREG(targetStat.st_mode));
    // The code page of a page written as it is is decided before the target is touched: a read
    // error or a cancellation on the way leaves it as it was. A page written beside its target is
    // decided on the way (CodePageWatch) and begun again when it has to be.
    const off_t sourceStart = ::lseek(source.Get(), 0, SEEK_CUR);
    std::optional<CodePageWatch> watch;
    DecidedSource decided;
    if (!direct && ctx.SourceEncoding == seAuto && S_ISREG(sourceStat.st_mode) &&
        sourceStart >= 0) {
        watch.emplace(ctx, source.Get(), sourceStart, SourceFile);
        watch->Begin(work.ReadBuffer);
        decided.Utf8 = watch->Utf8;
    } else {
        decided = DecideCodePage(ctx, work.ReadBuffer, source.Get(),
                                 ReadFrom(ctx, source.Get(), SourceFile), SourceFile);
    }
    if (ctx.Cancelled()) return ConversionOutcome::Cancelled;

    PendingFile page;
    FileDescriptor directTarget(-1);
    int out = -1;
    const int ownDescriptor = resolved.ProcessLink ? OwnDescriptor(target) : -1;
    if (ownDescriptor >= 0) {
        // An open descriptor of this process (/dev/stdout, /dev/fd/3) is written through, where
        // it stands, as "-" writes standard output: opened again, it would start at the
        // beginning and empty a file that the shell appends to (">> log.html").
        if (::fstat(ownDescriptor, &targetStat) != 0) cannotCreate(errno);
        if (SameFile(targetStat, sourceStat)) RefuseSourceAsTarget(TargetFile);
        out = ownDescriptor;
    } else if (direct) {
        // Opened without waiting where asked: a pipe without a reader fails at once (ENXIO).
        const int noWait = ctx.PipeTargetNeedsReader ? O_NONBLOCK : 0;
        directTarget = FileDescriptor(OpenFile(ctx, target, O_WRONLY | O_CLOEXEC | noWait));
        if (directTarget.Get() < 0 && errno == ENXIO && noWait != 0 && S_ISFIFO(targetStat.st_mode))
            throw EInOutError("Unable to create " + TargetFile + ": no process reads the pipe");
        if (directTarget.Get() < 0 || ::fstat(directTarget.Get(), &targetStat) != 0)
            cannotCreate(errno);
        if (noWait != 0) { // the page's writes wait for the reader as usual
            const int flags = ::fcntl(directTarget.Get(), F_GETFL);
            if (flags < 0 || ::fcntl(directTarget.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
                cannotCreate(errno);
        }
        if (SameFile(targetStat, sourceStat)) RefuseSourceAsTarget(TargetFile);
        if (S_ISREG(targetStat.st_mode) && targetStat.st_size != 0 &&
            ::ftruncate(directTarget.Get(), 0) != 0)
            cannotCreate(errno);
        out = directTarget.Get();
    } else {
        // A page the user may not write stays so, as it would if it were written in place.
        const bool ownWritable =
            targetStat.st_uid == ::geteuid() && (targetStat.st_mode & S_IWUSR) != 0;
        if (exists && !ownWritable && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
            cannotCreate(errno);
        if (!page.Create(target, exists ? &targetStat : nullptr)) cannotCreate(errno);
        out = page.Fd();
    }

    const auto pageBytes = [&out, &TargetFile, cancel = ctx.ConversionCancelled](const char* data,
                                                                                 std::size_t size) {
        WriteAll(cancel, out, TargetFile, data, size);
    };
    TargetWriter* writing = nullptr;      // the writer of the page in work
    off_t headLength = -1;                // the bytes of its head, where a watch needs them
    std::optional<PageMarkup> switchedTo; // the markup of the code page it was carried over to
    bool pageUtf8 = false;                // its code page, as its bytes are written
    if (watch) {
        // The page so far has no byte above 127 but in its head, and it is carried over to
        // UTF-8 when that gives the same markup around the words: a new head, and the
        // rest as it stands.
        watch->SwitchToUtf8 = [&] {
            if (writing == nullptr || headLength < 0) return false;
            PageMarkup markup;
            BuildMarkup(work.CurrentStyle, OptionsOfPage(ctx, true), markup);
            if (markup.HighlightMarkup != work.Markup.HighlightMarkup) return false;
            writing->Flush();
            const off_t written = ::lseek(out, 0, SEEK_CUR);
            if (written < headLength) return false;
            std::string head;
            const bool utf8 = true;
            const std::string titled = PageHead(markup, SourceFile);
            PageWrites(
                markup, [&head](const char* data, std::size_t size) { head.append(data, size); },
                utf8)(titled.data(), titled.size());
            // The file is the page's own until it is committed: its body is moved in place.
            const auto newHead = static_cast<off_t>(head.size());
            const off_t end = written - headLength + newHead;
            MoveFileBytes(out, headLength, newHead, written - headLength, TargetFile);
            PwriteAll(out, head.data(), head.size(), 0, TargetFile);
            if ((end < written && ::ftruncate(out, end) != 0) || ::lseek(out, end, SEEK_SET) != end)
                throw EInOutError("Unable to write to " + TargetFile + ": " + Reason(errno));
            switchedTo.emplace(std::move(markup));
            pageUtf8 = true;
            return true;
        };
    }
    // Returns false when the page in work is dropped: on a cancel, or when the watch has found
    // its code page wrong.
    const auto convert = [&](SourceReader::ReadFunction read) {
        BuildPageMarkup(ctx, work, decided.Utf8);
        pageUtf8 = decided.Utf8;
        TargetWriter writer(PageWrites(work.Markup, pageBytes, pageUtf8),
                            TargetWriter::DefaultBufferSize, &work.WriteBuffer);
        SourceReader in(Counted(ctx, std::move(read)), SourceReader::DefaultChunkSize,
                        &work.ReadBuffer);
        in.StopWhen(ctx.ConversionCancelled);
        writer.Put(PageHead(work.Markup, SourceFile));
        if (watch) {
            writer.Flush();
            headLength = ::lseek(out, 0, SEEK_CUR);
        }
        writing = &writer;
        scanner(in, writer, EnvironmentOf(ctx, work));
        if (watch) watch->Finish();
        writing = nullptr;
        if (switchedTo) {
            decided.Utf8 = watch->Utf8;
            work.Markup = std::move(*switchedTo);
            work.MarkupSource.emplace(work.CurrentStyle, OptionsOfPage(ctx, decided.Utf8));
            switchedTo.reset();
        }
        if (ctx.Cancelled() || (watch && watch->Restart)) return false;
        writer.Put(PageTail(work.Markup));
        writer.Flush();
        return true;
    };
    if (watch && watch->Watching()) {
        if (!convert(watch->Reads(ReadFrom(ctx, source.Get(), SourceFile)))) {
            if (!watch->Restart) return ConversionOutcome::Cancelled;
            // Begun in the wrong code page: written again from the start in the right one.
            decided.Utf8 = watch->Utf8;
            watch.reset();
            if (::ftruncate(out, 0) != 0 || ::lseek(out, 0, SEEK_SET) != 0)
                throw EInOutError("Unable to write to " + TargetFile + ": " + Reason(errno));
            if (::lseek(source.Get(), sourceStart, SEEK_SET) != sourceStart)
                throw EInOutError("Unable to read " + SourceFile + ": " + Reason(errno));
            if (!convert(ReadFrom(ctx, source.Get(), SourceFile)))
                return ConversionOutcome::Cancelled;
        }
    } else {
        watch.reset();
        if (!convert(AfterHeldBack(decided, ReadFrom(ctx, source.Get(), SourceFile))))
            return ConversionOutcome::Cancelled;
    }
    if (direct) {
        if (const int error = directTarget.Close(); error != 0)
            throw EInOutError("Unable to write to " + TargetFile + ": " + Reason(error));
        return ConversionOutcome::Converted;
    }
    if (!page.Commit())
        throw EInOutError("Unable to write to " + TargetFile + ": " + Reason(errno));
    return ConversionOutcome::Converted;
}

/// ConvertDescriptors, but for the cancel of a blocked call, which it raises.
ConversionOutcome ConvertStream(const ConversionContext& ctx, ConversionWorkspace& work, int inFd,
                                int outFd, std::string_view title, TSourceLanguage Language) {
    if (ctx.Cancelled()) return ConversionOutcome::Cancelled;
    Language = Prepare(ctx, work, title, Language);
    // Output into its own input would grow the file for as long as there is room.
    struct stat inStat {};
    struct stat outStat {};
    if (::fstat(inFd, &inStat) == 0 && ::fstat(outFd, &outStat) == 0 && S_ISREG(inStat.st_mode) &&
        SameFile(inStat, outStat))
        RefuseSourceAsTarget("the standard output");
    const TScanner scanner = ScannerFor(Language);
    if (scanner == nullptr) return ConversionOutcome::LanguageNotDetected;
    DecidedSource decided =
        DecideCodePage(ctx, work.ReadBuffer, inFd, ReadFrom(ctx, inFd, "the standard input"),
                       "the standard input");
    if (ctx.Cancelled()) return ConversionOutcome::Cancelled; // nothing written yet
    BuildPageMarkup(ctx, work, decided.Utf8);
    TargetWriter out(
        PageWrites(work.Markup, WriteTo(ctx, outFd, "the standard output"), decided.Utf8),
        TargetWriter::DefaultBufferSize, &work.WriteBuffer);
    SourceReader in(Counted(ctx, AfterHeldBack(decided, ReadFrom(ctx, inFd, "the standard input"))),
                    SourceReader::DefaultChunkSize, &work.ReadBuffer);
    in.StopWhen(ctx.ConversionCancelled);
    out.Put(PageHead(work.Markup, title));
    scanner(in, out, EnvironmentOf(ctx, work));
    // A page cut short by a cancellation cannot be taken back from a pipe; it just stops.
    const bool cancelled = ctx.Cancelled();
    if (!cancelled) out.Put(PageTail(work.Markup));
    out.Flush();
    return cancelled ? ConversionOutcome::Cancelled : ConversionOutcome::Converted;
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
    }
    const TScanner scanner = ScannerFor(Language);
    if (scanner == nullptr) return ConversionOutcome::LanguageNotDetected;
    // The whole text is at hand, so it decides the code page as a whole regular file does.
    bool utf8 = ctx.SourceEncoding == seUtf8;
    if (ctx.SourceEncoding == seAuto) {
        Utf8Validator check;
        check.Feed(source.data(), source.size());
        utf8 = check.Valid() && check.SawNonAscii();
    }
    BuildPageMarkup(ctx, work, utf8);
    page.reserve(source.size() + source.size() / 2 + 1024);
    TargetWriter out(PageWrites(
                         work.Markup,
                         [&page](const char* data, std::size_t size) { page.append(data, size); },
                         utf8),
                     TargetWriter::DefaultBufferSize, &work.WriteBuffer);
    SourceReader in(
        [rest = source](char* into, std::size_t size) mutable -> std::size_t {
            const std::size_t n = std::min(size, rest.size());
            std::memcpy(into, rest.data(), n);
            rest.remove_prefix(n);
            return n;
        },
        SourceReader::DefaultChunkSize, &work.ReadBuffer);
    in.StopWhen(ctx.ConversionCancelled);
    out.Put(PageHead(work.Markup, title));
    scanner(in, out, EnvironmentOf(ctx, work));
    if (ctx.Cancelled()) {
        page.clear();
        return ConversionOutcome::Cancelled;
    }
    out.Put(PageTail(work.Markup));
    out.Flush();
    return ConversionOutcome::Converted;
}

} // namespace kavro
