// Reads, writes and opens that go on after a signal unless it asked for a cancel.
#include "PosixFiles.h"

#include "base/Errors.h"

#include <cerrno>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

namespace kavro {
namespace {

/// After a call that a signal interrupted (EINTR): ends the conversion when the signal asked for a
/// cancel; otherwise the call is tried again.
void StopIfCancelled(const std::atomic<bool>* cancel) {
    if (cancel != nullptr && cancel->load(std::memory_order_relaxed)) throw InterruptedByCancel{};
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

} // namespace

std::string Reason(int error) {
    return std::system_category().message(error);
}

FileDescriptor::~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
}

int FileDescriptor::Close() {
    const int fd = fd_;
    fd_ = -1;
    return fd < 0 || ::close(fd) == 0 ? 0 : errno;
}

int OpenFile(const std::atomic<bool>* cancel, const std::string& path, int flags) {
    for (;;) {
        const int fd = ::open(path.c_str(), flags);
        if (fd >= 0 || errno != EINTR) return fd;
        StopIfCancelled(cancel);
    }
}

SourceReader::ReadFunction ReadFrom(const std::atomic<bool>* cancel, int fd, std::string name) {
    return [fd, name = std::move(name), cancel](char* into, std::size_t size) -> std::size_t {
        for (;;) {
            const ssize_t got = ::read(fd, into, size);
            if (got >= 0) return static_cast<std::size_t>(got);
            if (errno != EINTR) throw EInOutError("Unable to read " + name + ": " + Reason(errno));
            StopIfCancelled(cancel);
        }
    };
}

TargetWriter::WriteFunction WriteTo(const std::atomic<bool>* cancel, int fd, std::string name) {
    return [fd, name = std::move(name), cancel](const char* data, std::size_t size) {
        WriteAll(cancel, fd, name, data, size);
    };
}

} // namespace kavro
