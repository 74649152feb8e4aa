/*
 * Holds the slow path of output: when a piece no longer fits, the buffered bytes go out first,
 * keeping their order.
 */
#include "TargetWriter.h"

#include <algorithm>

namespace kavro {

TargetWriter::TargetWriter(WriteFunction write, std::size_t bufferSize, ScratchBuffer* storage)
    : write_(std::move(write)), buffer_(storage != nullptr ? *storage : own_) {
    bufferSize = std::max<std::size_t>(bufferSize, 1);
    if (buffer_.size() < bufferSize + 2 * FixedMove) buffer_.resize(bufferSize + 2 * FixedMove);
    pos_ = buffer_.data();
    limit_ = buffer_.data() + bufferSize;
}

void TargetWriter::Flush() {
    const auto size = std::size_t(pos_ - buffer_.data());
    // The position goes back before the write, so a write_ that throws leaves the buffer empty and
    // the block is not sent twice.
    pos_ = buffer_.data();
    if (size != 0) write_(buffer_.data(), size);
}

void TargetWriter::PutLarge(const char* data, std::size_t size) {
    Flush();
    if (size >= std::size_t(limit_ - buffer_.data())) {
        write_(data, size);
    } else {
        std::memcpy(pos_, data, size);
        pos_ += size;
    }
}

} // namespace kavro
