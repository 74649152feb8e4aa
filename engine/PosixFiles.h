// The driver's file access through POSIX: descriptors that close themselves, and reads, writes
// and opens that a signal with a cancel asked for ends, while any other signal only repeats them.
#pragma once

#include "SourceReader.h"
#include "TargetWriter.h"

#include <atomic>
#include <string>
#include <utility>

namespace kavro {

/// The text of an errno value.
std::string Reason(int error);

/// An open file descriptor, closed when it goes out of scope.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    ~FileDescriptor();
    int Get() const { return fd_; }
    /// Closes now; returns 0 or the error.
    int Close();

private:
    int fd_;
};

/// Raised where a read, a write or an open that a signal interrupted finds a cancel asked for: a
/// conversion blocked on a pipe, a terminal or a fifo ends as a cancelled one.
struct InterruptedByCancel {};

/// open(), waiting as long as it takes (for a fifo's other end), unless a cancel ends the wait.
int OpenFile(const std::atomic<bool>* cancel, const std::string& path, int flags);

/// Reads of `fd`; a failure raises EInOutError "Unable to read NAME: ...".
SourceReader::ReadFunction ReadFrom(const std::atomic<bool>* cancel, int fd, std::string name);

/// Writes to `fd`; a failure raises EInOutError "Unable to write to NAME: ...".
TargetWriter::WriteFunction WriteTo(const std::atomic<bool>* cancel, int fd, std::string name);

} // namespace kavro
