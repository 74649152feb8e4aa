// Files replaced whole: a new file is written beside the one it replaces and renamed over it only
// once it is complete, so a failure, a cancel or a killed process leaves the old file as it was.
#pragma once

#include <string>

namespace kavro {

/// The file `path` stands for: symbolic links in its last part followed to the file they name,
/// also when that file does not exist yet (the folders on the way are the system's to resolve).
/// A link kept by the process file system (/proc/self/fd/1, /dev/stdout) is not followed: it
/// names an open file rather than a path.
std::string FollowLinks(const std::string& path);

/// True when `path` lies in the process file system (/proc, /dev/fd/...), whose links stand for
/// files opened by a process rather than for paths.
bool InProcessFileSystem(const std::string& path);

/// A new, empty file beside a target, renamed over it by Commit. Until then it is the caller's
/// alone; when it is not committed it is closed and removed on destruction.
class PendingFile {
public:
    PendingFile() = default;
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    /// Creates ".NAME.XXXXXXXX.tmp" in the folder of `target` (a path whose links are followed
    /// already), with 0666 less the umask. False with errno set on failure.
    bool Create(const std::string& target);
    int Fd() const { return fd_; }
    const std::string& Name() const { return name_; }
    /// Closes the file; false with errno set when closing reports an error.
    bool Close();
    /// Closes the file if it is open and renames it over the target it was created for. False with
    /// errno set on failure; the file is then removed on destruction.
    bool Commit();

private:
    int fd_ = -1;
    std::string name_;
    std::string target_;
};

} // namespace kavro
