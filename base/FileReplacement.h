// Files replaced whole: a new file is written beside the one it replaces and renamed over it only
// once it is complete, so a failure, a cancel or a killed process leaves the old file as it was.
#pragma once

#include <optional>
#include <string>
#include <sys/stat.h>

namespace kavro {

/// What a path stands for.
struct LinkTarget {
    std::string Path;         ///< the file, links in the last part followed
    bool Exists = false;      ///< Stat holds its status (links followed)
    bool ProcessLink = false; ///< Path is a link of the process file system, not followed
    struct stat Stat {};
};

/// The file `path` stands for: symbolic links in its last part followed to the file they name,
/// also when that file does not exist yet (the folders on the way are the system's to resolve).
/// A link kept by the process file system (/proc/self/fd/1, /dev/stdout) is not followed: it
/// names an open file rather than a path.
LinkTarget ResolveLinks(const std::string& path);

/// ResolveLinks(path).Path.
std::string FollowLinks(const std::string& path);

/// Why the existing file `path` (its status `st`, links followed) is not to be replaced: its mode
/// gives its owner no write permission (which holds for root too), or the user cannot write it.
/// Nothing when it may be replaced.
std::optional<std::string> ReadOnlyReason(const std::string& path, const struct stat& st);

/// How PendingFile closes its file: ::close, unless a test puts a failing close in its place.
extern int (*PendingFileClose)(int fd);

/// A new, empty file beside a target, put in its place by Commit. Until then it is the caller's
/// alone; when it is not committed it is closed and removed on destruction.
class PendingFile {
public:
    PendingFile() = default;
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    /// Creates the file in the folder of `target` (a path whose links are followed already):
    /// where the file system allows, a file without a name, which is never seen unless it is
    /// committed and leaves nothing behind if the process is killed; otherwise
    /// ".NAME.XXXXXXXX.tmp". When `replaced` gives the status of an existing target, the file has
    /// mode 0600 until Commit gives it the target's permission bits; a named new file has 0600
    /// until Commit gives it 0666 less the umask. False with errno set on failure.
    bool Create(const std::string& target, const struct stat* replaced);
    /// Open for reading and writing, so that what has been written can be read back.
    int Fd() const { return fd_; }
    /// Closes the file; false with errno set when closing reports an error.
    bool Close();
    /// Puts the file in the target's place: a file without a name is given the target's when
    /// there is none yet; otherwise it is given a temporary name and exchanged with the target
    /// (renamed over anything but a regular file). The file is closed first; a new file whose
    /// close fails loses the target's name again. False with errno set on failure; the file is
    /// then removed on destruction.
    bool Commit();

private:
    /// Creates the named file, or, with a file open already, gives it such a name.
    bool OpenNamed(const std::string& dir, std::string base);

    int fd_ = -1;
    std::string name_;
    std::string target_;
    bool replacesFile_ = false;  ///< the target was a regular file when the file was created
    std::optional<mode_t> mode_; ///< the permission bits Commit gives it
};

} // namespace kavro
