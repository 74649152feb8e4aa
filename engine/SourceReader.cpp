#include "SourceReader.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kavro {
namespace {

#if defined(__SSE2__)
/// x with its byte i taken out: the bytes above it move down by one, the last byte becomes 0.
inline __m128i WithoutByte(__m128i x, int i) {
    const __m128i index = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const __m128i above = _mm_cmpgt_epi8(index, _mm_set1_epi8(static_cast<char>(i - 1)));
    return _mm_or_si128(_mm_andnot_si128(above, x), _mm_and_si128(above, _mm_srli_si128(x, 1)));
}
#endif

// Removes every CR from [data, data + n) in place; returns the new length. The bytes from the new
// length to n are left with any value.
std::size_t DropCarriageReturns(char* data, std::size_t n) {
    char* cr = static_cast<char*>(std::memchr(data, '\r', n));
    if (cr == nullptr) return n;
    char* out = cr;
    const char* in = cr + 1;
    const char* const end = data + n;
#if defined(__SSE2__)
    // 16 bytes at a time, their CRs taken out in a register: a CR LF source has a CR in most
    // blocks. Each store ends at or before the end of the block just loaded, so it never reaches
    // bytes not read yet.
    const __m128i crs = _mm_set1_epi8('\r');
    while (end - in >= 16) {
        __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
        auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, crs)));
        in += 16;
        const int kept = 16 - __builtin_popcount(mask);
        while (mask != 0) { // the highest first, so the lower ones keep their places
            const int i = 31 - __builtin_clz(mask);
            x = WithoutByte(x, i);
            mask &= ~(1U << i);
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), x);
        out += kept;
    }
#endif
    for (; in < end; ++in) {
        *out = *in;
        out += *in != '\r';
    }
    return std::size_t(out - data);
}

} // namespace

SourceReader::SourceReader(ReadFunction read, std::size_t chunkSize, ScratchBuffer* storage)
    : read_(std::move(read)), chunkSize_(std::max<std::size_t>(chunkSize, 64)),
      buffer_(storage != nullptr ? *storage : own_) {
    if (buffer_.size() < chunkSize_ + 2 + ReadAhead) buffer_.resize(chunkSize_ + 2 + ReadAhead);
    buffer_[0] = '\n';
    end_ = buffer_.data() + 1;
    MarkEnd();
}

void SourceReader::MarkEnd() {
    *end_ = '\n';
    // The buffer is not cleared when it is allocated: the bytes that a scan may read past the mark
    // are given a value, so that no result ever depends on what the memory held before.
    std::memset(end_ + 1, 0, ReadAhead);
}

bool SourceReader::Refill(const char*& pos) {
    if (exhausted_) return false;
    char* const base = buffer_.data();
    const char* keep = pos - 1;
    const auto tail = std::size_t(end_ - keep);
    assert(keep >= base && tail <= chunkSize_ / 2);
    std::memmove(base, keep, tail);
    pos = base + 1;
    char* const into = base + tail;
    const std::size_t room = chunkSize_ + 1 - tail;
    for (;;) {
        const bool stopped = stop_ != nullptr && stop_->load(std::memory_order_relaxed);
        const std::size_t got = stopped ? 0 : read_(into, room);
        if (got == 0) {
            exhausted_ = true;
            end_ = into;
            MarkEnd();
            return false;
        }
        const void* lastLf = memrchr(into, '\n', got);
        if (lastLf != nullptr)
            bytesAfterLastLf_ = static_cast<const char*>(lastLf) != into + got - 1;
        else
            bytesAfterLastLf_ = true;
        const std::size_t kept = DropCarriageReturns(into, got);
        if (kept != 0) {
            end_ = into + kept;
            MarkEnd();
            return true;
        }
    }
}

bool SourceReader::AtSourceEndAfterRefill(const char*& pos) {
    if (!Refill(pos)) return !bytesAfterLastLf_;
    return *pos == '\x1A';
}

} // namespace kavro
