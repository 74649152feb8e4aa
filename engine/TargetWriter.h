// The target side of a conversion: output gathered in one large buffer and handed on in whole
// blocks.
#pragma once

#include "ScratchBuffer.h"

#include <cstddef>
#include <cstring>
#include <functional>
#include <string_view>

namespace kavro {

class TargetWriter {
public:
    /// Writes all `size` bytes or throws EInOutError.
    using WriteFunction = std::function<void(const char* data, std::size_t size)>;

    static constexpr std::size_t DefaultBufferSize = 256 * 1024;

    /// `storage`, when given, is a buffer kept by the caller and reused from one file to the next.
    explicit TargetWriter(WriteFunction write, std::size_t bufferSize = DefaultBufferSize,
                          ScratchBuffer* storage = nullptr);

    void Put(char c) {
        if (pos_ == limit_) Flush();
        *pos_++ = c;
    }
    void Put(const char* data, std::size_t size) {
        if (size <= std::size_t(limit_ - pos_)) {
            CopyBytes(pos_, data, size);
            pos_ += size;
        } else {
            PutLarge(data, size);
        }
    }
    void Put(std::string_view text) { Put(text.data(), text.size()); }

    /// A piece followed by at least 2 FixedMove readable bytes (a piece of the reader's buffer,
    /// markup from MarkupViews): a short piece is copied with fixed-size moves, whatever its
    /// length, so there is no branch on the length of every word.
    void PutPadded(const char* data, std::size_t size) {
        if (size <= 2 * FixedMove && size <= std::size_t(limit_ - pos_)) {
            MoveShort(pos_, data, size);
            pos_ += size;
        } else {
            Put(data, size);
        }
    }
    void PutPadded(std::string_view text) { PutPadded(text.data(), text.size()); }

    /// A word between two pieces of markup, all three padded, with one test for room.
    void PutMarked(std::string_view before, const char* word, std::size_t size,
                   std::string_view after) {
        if (before.size() <= 2 * FixedMove && size <= 2 * FixedMove &&
            after.size() <= 2 * FixedMove &&
            before.size() + size + after.size() <= std::size_t(limit_ - pos_)) {
            MoveShort(pos_, before.data(), before.size());
            pos_ += before.size();
            MoveShort(pos_, word, size);
            pos_ += size;
            MoveShort(pos_, after.data(), after.size());
            pos_ += after.size();
        } else {
            PutPadded(before);
            PutPadded(word, size);
            PutPadded(after);
        }
    }

    /// The fixed-size moves of PutPadded read and write up to 2 FixedMove bytes from the start of
    /// a piece; the buffer has that much room after its limit.
    static constexpr std::size_t FixedMove = 16;

    /// Hands everything buffered on. Not done on destruction: a discarded page is not finished.
    void Flush();

    /// memcpy for the short pieces a page is made of (tokens, markup), without a library call:
    /// two overlapping moves cover any length up to 32.
    static void CopyBytes(char* to, const char* from, std::size_t size) {
        if (size > 32) {
            std::memcpy(to, from, size);
        } else if (size >= 16) {
            Move2<16>(to, from, size);
        } else if (size >= 8) {
            Move2<8>(to, from, size);
        } else if (size >= 4) {
            Move2<4>(to, from, size);
        } else if (size != 0) {
            to[0] = from[0];
            to[size / 2] = from[size / 2];
            to[size - 1] = from[size - 1];
        }
    }

private:
    /// Up to 2 FixedMove bytes, with the slack of a padded source and of the buffer.
    static void MoveShort(char* to, const char* from, std::size_t size) {
        std::memcpy(to, from, FixedMove);
        if (size > FixedMove) std::memcpy(to + FixedMove, from + FixedMove, FixedMove);
    }

    /// Copies `size` bytes, N <= size <= 2 N, as a head and a tail of N bytes each.
    template <std::size_t N>
    static void Move2(char* to, const char* from, std::size_t size) {
        char head[N], tail[N];
        std::memcpy(head, from, N);
        std::memcpy(tail, from + size - N, N);
        std::memcpy(to, head, N);
        std::memcpy(to + size - N, tail, N);
    }

    void PutLarge(const char* data, std::size_t size);

    WriteFunction write_;
    ScratchBuffer own_;
    ScratchBuffer& buffer_;
    char* pos_;
    char* limit_;
};

} // namespace kavro
