#include "FileReplacement.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <linux/magic.h>
#include <random>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <system_error>
#include <unistd.h>

namespace kavro {
namespace {

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

/// A number for a temporary name; O_EXCL makes the name safe, so it only has to differ from
/// one try to the next and from the other threads' and processes'.
unsigned NextSuffix() {
    thread_local std::minstd_rand generator{std::random_device{}()};
    return static_cast<unsigned>(generator());
}

/// Files without a name can be given one through /proc/self/fd.
bool CanNameAnonymousFiles() {
    static const bool can = ::access("/proc/self/fd", X_OK) == 0;
    return can;
}

/// The process's umask, read without changing it; the usual 022 when unknown.
mode_t ProcessUmask() {
    static const mode_t mask = [] {
        constexpr mode_t usual = 022;
        char status[4096];
        const int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
        if (fd < 0) return usual;
        const ssize_t n = ::read(fd, status, sizeof status - 1);
        ::close(fd);
        if (n <= 0) return usual;
        status[n] = '\0';
        const char* line = std::strstr(status, "\nUmask:");
        return line != nullptr ? static_cast<mode_t>(std::strtoul(line + 7, nullptr, 8)) : usual;
    }();
    return mask;
}

std::string ProcPath(int fd) {
    return "/proc/self/fd/" + std::to_string(fd);
}

/// True when `path` lies in the process file system (/proc, /dev/fd/...), whose links stand for
/// files opened by a process rather than for paths.
bool InProcessFileSystem(const std::string& path) {
    const std::string folder = FolderOf(path);
    struct statfs fs {};
    return ::statfs(folder.empty() ? "." : folder.c_str(), &fs) == 0 &&
           fs.f_type == PROC_SUPER_MAGIC;
}

} // namespace

LinkTarget ResolveLinks(const std::string& path) {
    LinkTarget found;
    found.Path = path;
    // As many links as the system follows in one path before it gives up (ELOOP).
    for (int hops = 0; hops < 40; ++hops) {
        if (::lstat(found.Path.c_str(), &found.Stat) != 0) return found;
        if (!S_ISLNK(found.Stat.st_mode)) {
            found.Exists = true;
            return found;
        }
        if (InProcessFileSystem(found.Path)) {
            found.ProcessLink = true;
            found.Exists = ::stat(found.Path.c_str(), &found.Stat) == 0;
            return found;
        }
        char link[PATH_MAX];
        const ssize_t n = ::readlink(found.Path.c_str(), link, sizeof link - 1);
        if (n <= 0) break;
        const std::string to(link, static_cast<std::size_t>(n));
        found.Path = to.starts_with('/') ? to : FolderOf(found.Path) + to;
    }
    found.Exists = ::stat(found.Path.c_str(), &found.Stat) == 0;
    return found;
}

std::string FollowLinks(const std::string& path) {
    return ResolveLinks(path).Path;
}

std::optional<std::string> ReadOnlyReason(const std::string& path, const struct stat& st) {
    if ((st.st_mode & S_IWUSR) == 0) return "the file is read-only";
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0 && errno != ENOENT)
        return std::system_category().message(errno);
    return std::nullopt;
}

int (*PendingFileClose)(int fd) = ::close;

PendingFile::~PendingFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!name_.empty()) ::unlink(name_.c_str());
}

bool PendingFile::OpenNamed(const std::string& dir, std::string base) {
    if (base.size() > 200) base.resize(200); // leaves room for the suffix within NAME_MAX
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, ".%08x.tmp", NextSuffix());
        std::string name = dir + "." + base + suffix;
        // Readable by its owner alone while it is written: the page may be a private one. With a
        // file open already, the name is given to it rather than to a new file.
        const bool done =
            fd_ < 0 ? (fd_ = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600)) >= 0
                    : ::linkat(AT_FDCWD, ProcPath(fd_).c_str(), AT_FDCWD, name.c_str(),
                               AT_SYMLINK_FOLLOW) == 0;
        if (done) {
            name_ = std::move(name);
            return true;
        }
        if (errno != EEXIST) return false;
    }
    return false;
}

bool PendingFile::Create(const std::string& target, const struct stat* replaced) {
    target_ = target;
    const std::string dir = FolderOf(target);
    replacesFile_ = replaced != nullptr && S_ISREG(replaced->st_mode);
    if (CanNameAnonymousFiles()) {
        // A file without a name until it is complete, so that nothing is left behind whatever
        // happens, even a kill. One that replaces a file is its owner's alone until it gets that
        // file's mode; a new one, which is never seen before it has its name, gets the usual mode
        // of a new file (the umask, or the folder's default access list) from the system.
        fd_ = ::open(dir.empty() ? "." : dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC,
                     replaced != nullptr ? 0600 : 0666);
        if (fd_ >= 0) {
            if (replaced != nullptr) mode_ = replaced->st_mode & 07777;
            return true;
        }
        // A file system without O_TMPFILE takes a named file below.
    }
    if (!OpenNamed(dir, target.substr(dir.size()))) return false;
    mode_ = replaced != nullptr ? replaced->st_mode & 07777 : 0666 & ~ProcessUmask();
    return true;
}

bool PendingFile::Close() {
    const int fd = fd_;
    fd_ = -1;
    return fd < 0 || PendingFileClose(fd) == 0;
}

bool PendingFile::Commit() {
    // The mode it keeps, given only now that the file is complete.
    if (mode_ && ::fchmod(fd_, *mode_) != 0) return false;
    if (name_.empty()) {
        // Still without a name: a new file takes the target's at once; one that replaces a file,
        // or finds that the target has come into being meanwhile, a temporary name for the
        // exchange below.
        if (!replacesFile_) {
            if (::linkat(AT_FDCWD, ProcPath(fd_).c_str(), AT_FDCWD, target_.c_str(),
                         AT_SYMLINK_FOLLOW) == 0) {
                if (Close()) return true;
                // Its last bytes may not have been written: it does not stay under the name.
                const int error = errno;
                ::unlink(target_.c_str());
                errno = error;
                return false;
            }
            if (errno != EEXIST) return false;
        }
        if (!OpenNamed(FolderOf(target_), target_.substr(FolderOf(target_).size()))) return false;
    }
    if (!Close()) return false;
    // A regular file is exchanged with the new one, and then removed under the temporary name:
    // the rename over it would make some file systems (ext4) write the new file out at once.
    // Anything else, or where the file system cannot exchange, is renamed over.
    //
    // Nothing is synced here on purpose. A page is made again from its source at any time, and
    // its conversion should not wait for the disk: after a power loss a page may come back empty
    // while the old one is gone. A file that cannot be made again (a settings or style file) is
    // synced by its writer before Commit.
    if (replacesFile_ &&
        ::renameat2(AT_FDCWD, name_.c_str(), AT_FDCWD, target_.c_str(), RENAME_EXCHANGE) == 0) {
        if (::unlink(name_.c_str()) == 0) {
            name_.clear();
            return true;
        }
        // No longer a file (a folder put there meanwhile): everything goes back.
        const int error = errno;
        ::renameat2(AT_FDCWD, name_.c_str(), AT_FDCWD, target_.c_str(), RENAME_EXCHANGE);
        errno = error;
        return false;
    }
    if (::rename(name_.c_str(), target_.c_str()) != 0) return false;
    name_.clear();
    return true;
}

} // namespace kavro
