#include "SourceReader.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace kavro {
namespace {

// Removes every CR from [data, data + n) in place; returns the new length.
std::size_t DropCarriageReturns(char* data, std::size_t n) {
    char* cr = static_cast<char*>(std::memchr(data, '\r', n));
    if (cr == nullptr) return n;
    char* out = cr;
    const char* in = cr + 1;
    const char* const end = data + n;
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
