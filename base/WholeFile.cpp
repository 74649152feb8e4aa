#include "WholeFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kavro {

int ReadFileContents(const std::string& path, std::string& contents, std::size_t maxSize) {
    // Opened without waiting: a fifo would block until a writer came.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno == ENXIO ? 0 : errno; // a socket: no file to read
    struct stat st {};
    if (::fstat(fd, &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
        ::close(fd); // a fifo or a device need not end: read as empty
        return 0;
    }
    // Refused before a byte is read when it says it is too large; a file that grows while it is
    // read is refused at the first read past the limit.
    if (S_ISREG(st.st_mode) && static_cast<std::uintmax_t>(st.st_size) > maxSize) {
        ::close(fd);
        return EFBIG;
    }
    const std::size_t before = contents.size();
    char buffer[16384];
    for (std::size_t total = 0;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            total += static_cast<std::size_t>(n);
            if (total > maxSize) {
                ::close(fd);
                contents.resize(before);
                return EFBIG;
            }
            contents.append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            const int error = errno;
            ::close(fd);
            contents.resize(before);
            return error;
        }
    }
    ::close(fd);
    return 0;
}

} // namespace kavro
