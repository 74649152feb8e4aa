// Opening the source, and the policy of the target: what may be replaced, and how a page comes
// to its place.
#include "PageFiles.h"

#include "base/Errors.h"
#include "base/Text.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string_view>
#include <unistd.h>

namespace kavro {
namespace {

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
           !DetectSyntax("x." + std::string(batchExtension), {}).Known();
}

/// Whether a file of this name is a style sheet that kavro-cli --sheet may replace: ".css",
/// letters in any case.
bool HasSheetExtension(std::string_view path) {
    return EndsWithExtension(path.substr(path.rfind('/') + 1), "css");
}

/// Refuses an existing regular file that is not a page (or a sheet), under its own name or as the
/// file a link leads to: a page written there (two sources given as source and target, say, or a
/// target named by hand) would destroy it. Pipes, devices and the like are written as they stand.
void RefuseExistingNonPage(const std::string& target, const LinkTarget& resolved,
                           std::string_view batchExtension, TargetKind kind) {
    if (!resolved.Exists || !S_ISREG(resolved.Stat.st_mode) || resolved.ProcessLink) return;
    const auto fits = [&](std::string_view path) {
        return kind == TargetKind::StyleSheet ? HasSheetExtension(path)
                                              : HasPageExtension(path, batchExtension);
    };
    const std::string_view what = kind == TargetKind::StyleSheet ? "a style sheet" : "a page";
    if (!fits(target))
        throw EInOutError("Unable to write to " + target + ": it is an existing file that is not " +
                          std::string(what) + ", which is never replaced");
    if (!fits(resolved.Path))
        throw EInOutError("Unable to write to " + target + ": it leads to " + resolved.Path +
                          ", a file that is not " + std::string(what) +
                          ", which is never replaced");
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

} // namespace

FileDescriptor OpenSource(const ConversionContext& ctx, const std::string& path,
                          struct stat& info) {
    // Where only regular files are taken, the open does not wait for a pipe's writer.
    const int nonBlocking = ctx.RegularSourcesOnly ? O_NONBLOCK : 0;
    FileDescriptor source(
        OpenFile(ctx.ConversionCancelled, path, O_RDONLY | O_CLOEXEC | nonBlocking));
    if (source.Get() < 0) throw EInOutError("Unable to open " + path + ": " + Reason(errno));
    if (::fstat(source.Get(), &info) != 0)
        throw EInOutError("Unable to open " + path + ": " + Reason(errno));
    if (S_ISDIR(info.st_mode)) throw EInOutError("Unable to open " + path + ": " + Reason(EISDIR));
    if (ctx.RegularSourcesOnly && !S_ISREG(info.st_mode))
        throw EInOutError("Unable to open " + path + ": not a regular file");
    return source;
}

void RefuseOutputIntoInput(int inFd, int outFd) {
    struct stat inStat {};
    struct stat outStat {};
    if (::fstat(inFd, &inStat) == 0 && ::fstat(outFd, &outStat) == 0 && S_ISREG(inStat.st_mode) &&
        SameFile(inStat, outStat))
        RefuseSourceAsTarget("the standard output");
}

PageTarget::PageTarget(const ConversionContext& ctx, const std::string& target,
                       const std::string& source, const struct stat& sourceInfo, TargetKind kind)
    : ctx_(ctx), name_(target), source_(sourceInfo), resolved_(ResolveLinks(target)) {
    // The target must not be the source, under its own name or another one (a link, another
    // path): replacing it would destroy the source.
    if (target == source || (resolved_.Exists && SameFile(resolved_.Stat, source_)))
        RefuseSourceAsTarget(target);
    RefuseExistingNonPage(target, resolved_, ctx.HtmlExtension, kind);
    direct_ = resolved_.ProcessLink || (resolved_.Exists && !S_ISREG(resolved_.Stat.st_mode));
}

void PageTarget::CannotCreate(int error) const {
    throw EInOutError("Unable to create " + name_ + ": " + Reason(error));
}

void PageTarget::RefuseFolder() const {
    if (resolved_.Exists && S_ISDIR(resolved_.Stat.st_mode)) CannotCreate(EISDIR);
}

int PageTarget::Open() {
    const std::string& target = resolved_.Path;
    struct stat targetStat = resolved_.Stat;
    const int ownDescriptor = resolved_.ProcessLink ? OwnDescriptor(target) : -1;
    if (ownDescriptor >= 0) {
        // An open descriptor of this process (/dev/stdout, /dev/fd/3) is written through, where
        // it stands, as "-" writes standard output: opened again, it would start at the
        // beginning and empty a file that the shell appends to (">> log.html").
        if (::fstat(ownDescriptor, &targetStat) != 0) CannotCreate(errno);
        if (SameFile(targetStat, source_)) RefuseSourceAsTarget(name_);
        return ownDescriptor;
    }
    if (direct_) {
        // Opened without waiting where asked: a pipe without a reader fails at once (ENXIO).
        const int noWait = ctx_.PipeTargetNeedsReader ? O_NONBLOCK : 0;
        directTarget_ = FileDescriptor(
            OpenFile(ctx_.ConversionCancelled, target, O_WRONLY | O_CLOEXEC | noWait));
        if (directTarget_.Get() < 0 && errno == ENXIO && noWait != 0 &&
            S_ISFIFO(targetStat.st_mode))
            throw EInOutError("Unable to create " + name_ + ": no process reads the pipe");
        if (directTarget_.Get() < 0 || ::fstat(directTarget_.Get(), &targetStat) != 0)
            CannotCreate(errno);
        if (noWait != 0) { // the page's writes wait for the reader as usual
            const int flags = ::fcntl(directTarget_.Get(), F_GETFL);
            if (flags < 0 || ::fcntl(directTarget_.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
                CannotCreate(errno);
        }
        if (SameFile(targetStat, source_)) RefuseSourceAsTarget(name_);
        if (S_ISREG(targetStat.st_mode) && targetStat.st_size != 0 &&
            ::ftruncate(directTarget_.Get(), 0) != 0)
            CannotCreate(errno);
        return directTarget_.Get();
    }
    // A page the user may not write stays so, as it would if it were written in place.
    const bool exists = resolved_.Exists;
    const bool ownWritable =
        targetStat.st_uid == ::geteuid() && (targetStat.st_mode & S_IWUSR) != 0;
    if (exists && !ownWritable && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
        CannotCreate(errno);
    if (!page_.Create(target, exists ? &targetStat : nullptr)) CannotCreate(errno);
    return page_.Fd();
}

void WriteStyleSheet(const ConversionContext& ctx, const std::string& target,
                     std::string_view sheet) {
    const struct stat noSource {};
    const std::string none;
    PageTarget file(ctx, target, none, noSource, TargetKind::StyleSheet);
    file.RefuseFolder();
    const int fd = file.Open();
    WriteTo(ctx.ConversionCancelled, fd, target)(sheet.data(), sheet.size());
    file.Finish();
}

void PageTarget::Finish() {
    if (direct_) {
        // An own descriptor stays open; a target opened here is closed, and its error counts.
        if (const int error = directTarget_.Close(); error != 0)
            throw EInOutError("Unable to write to " + name_ + ": " + Reason(error));
        return;
    }
    if (!page_.Commit()) throw EInOutError("Unable to write to " + name_ + ": " + Reason(errno));
}

} // namespace kavro
