// The target side of a conversion: output gathered in one large buffer and handed on in whole
// blocks.
#pragma once

#include <cstddef>
#include <cstring>
#include <functional>
#include <string_view>
#include <vector>

namespace kavro {

class TargetWriter {
public:
    /// Writes all `size` bytes or throws EInOutError.
    using WriteFunction = std::function<void(const char* data, std::size_t size)>;

    static constexpr std::size_t DefaultBufferSize = 256 * 1024;

    explicit TargetWriter(WriteFunction write, std::size_t bufferSize = DefaultBufferSize);

    void Put(char c) {
        if (pos_ == limit_) Flush();
        *pos_++ = c;
    }
    void Put(const char* data, std::size_t size) {
        if (size <= std::size_t(limit_ - pos_)) {
            std::memcpy(pos_, data, size);
            pos_ += size;
        } else {
            PutLarge(data, size);
        }
    }
    void Put(std::string_view text) { Put(text.data(), text.size()); }

    /// Hands everything buffered on. Not done on destruction: a discarded page is not finished.
    void Flush();

private:
    void PutLarge(const char* data, std::size_t size);

    WriteFunction write_;
    std::vector<char> buffer_;
    char* pos_;
    char* limit_;
};

} // namespace kavro
