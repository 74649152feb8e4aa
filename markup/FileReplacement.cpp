/*
 * Swaps in a finished file by renaming a temporary one from the same folder, which keeps the
 * rename within one directory. Links are to be resolved with FollowLinks first, since a rename
 * would replace the link itself. Then Create opens the temporary file, the content goes through
 * its descriptor, and Commit closes and renames it. A name still held at destruction marks a file
 * to remove.
 */
#include "FileReplacement.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <linux/magic.h>
#include <random>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace kavro {
namespace {

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace

bool InProcessFileSystem(const std::string& path) {
    const std::string folder = FolderOf(path);
    struct statfs fs {};
    // The folder is examined because statfs on the path itself would follow a link to its target's
    // file system.
    return ::statfs(folder.empty() ? "." : folder.c_str(), &fs) == 0 &&
           fs.f_type == PROC_SUPER_MAGIC;
}

std::string FollowLinks(const std::string& path) {
    std::string current = path;
    // As many links as the system follows in one path before it gives up (ELOOP).
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
        if (InProcessFileSystem(current)) return current;
        char link[PATH_MAX];
        const ssize_t n = ::readlink(current.c_str(), link, sizeof link - 1);
        if (n <= 0) return current;
        const std::string to(link, static_cast<std::size_t>(n));
        // A relative link counts from the folder that holds it: /a/b naming c leads to /a/c.
        current = to.starts_with('/') ? to : FolderOf(current) + to;
    }
    return current;
}

PendingFile::~PendingFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!name_.empty()) ::unlink(name_.c_str());
}

bool PendingFile::Create(const std::string& target) {
    const std::string dir = FolderOf(target);
    std::string base = target.substr(dir.size());
    if (base.size() > 200) base.resize(200); // leaves room for the suffix within NAME_MAX
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, ".%08x.tmp", static_cast<unsigned>(random()));
        std::string name = dir + "." + base + suffix;
        // O_EXCL refuses a name already taken; only that failure leads to another random suffix.
        fd_ = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ >= 0) {
            name_ = std::move(name);
            target_ = target;
            return true;
        }
        if (errno != EEXIST) return false;
    }
    return false;
}

bool PendingFile::Close() {
    const int fd = fd_;
    // Cleared before closing, so a failed close is not repeated by the destructor on a number that
    // may be reused.
    fd_ = -1;
    return fd < 0 || ::close(fd) == 0;
}

bool PendingFile::Commit() {
    if (!Close() || ::rename(name_.c_str(), target_.c_str()) != 0) return false;
    name_.clear();
    return true;
}

} // namespace kavro
