#include "SourceReader.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#define KAVRO_SSSE3_CR_REMOVAL 1
#include <array>
#include <tmmintrin.h>

#include "Scanners.h"
#else
#define KAVRO_SSSE3_CR_REMOVAL 0
#endif

namespace kavro {
namespace {

#if KAVRO_SSSE3_CR_REMOVAL
/// For each position of a CR in 16 bytes, the shuffle that takes it out (the bytes after it move
/// down one place); the last entry, for none, keeps them all.
constexpr auto CrRemovals = [] {
    std::array<std::array<char, 16>, 17> table{};
    for (int cr = 0; cr <= 16; ++cr)
        for (int i = 0; i < 16; ++i)
            table[static_cast<std::size_t>(cr)][static_cast<std::size_t>(i)] =
                static_cast<char>(i < cr ? i : std::min(i + 1, 15));
    return table;
}();

/// The CRs of [in, end) taken out, the rest written from `out` on (out <= in), 16 bytes at a
/// time: a block with one CR or none costs one shuffle and no branch that depends on the text.
/// Each block is loaded before anything is stored over it. Returns where the output ends.
[[gnu::target("ssse3")]] char* DropCarriageReturnsSsse3(char* out, const char* in,
                                                        const char* const end) {
    const __m128i cr = _mm_set1_epi8('\r');
    for (; end - in >= 16; in += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
        const auto crs = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, cr)));
        if ((crs & (crs - 1)) != 0) { // two or more, as in an empty CR LF line: one by one
            for (int i = 0; i < 16; ++i)
                if (in[i] != '\r') *out++ = in[i];
            continue;
        }
        const auto at = static_cast<unsigned>(__builtin_ctz(crs | 0x10000U));
        const __m128i keep =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(CrRemovals[at].data()));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi8(x, keep));
        out += 16 - (crs != 0 ? 1 : 0);
    }
    for (; in != end; ++in)
        if (*in != '\r') *out++ = *in;
    return out;
}
#endif

// Removes every CR from [data, data + n) in place; returns the new length.
std::size_t DropCarriageReturns(char* data, std::size_t n) {
    char* cr = static_cast<char*>(std::memchr(data, '\r', n));
    if (cr == nullptr) return n;
    char* out = cr;
    const char* in = cr + 1;
    const char* const end = data + n;
#if KAVRO_SSSE3_CR_REMOVAL
    if (ScannerByteSearch() != ByteSearch::Sse2)
        return std::size_t(DropCarriageReturnsSsse3(out, in, end) - data);
#endif
    while (in < end) {
        const char* next = static_cast<const char*>(std::memchr(in, '\r', std::size_t(end - in)));
        const char* stop = next != nullptr ? next : end;
        std::memmove(out, in, std::size_t(stop - in));
        out += stop - in;
        in = stop + 1;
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
