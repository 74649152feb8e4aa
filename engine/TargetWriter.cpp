#include "TargetWriter.h"

#include <algorithm>

namespace kavro {

TargetWriter::TargetWriter(WriteFunction write, std::size_t bufferSize, ScratchBuffer* storage)
    : TargetPen(*this), write_(std::move(write)), buffer_(storage != nullptr ? *storage : own_) {
    bufferSize = std::max<std::size_t>(bufferSize, 1);
    if (buffer_.size() < bufferSize + 2 * FixedMove) buffer_.resize(bufferSize + 2 * FixedMove);
    pos_ = buffer_.data();
    limit_ = buffer_.data() + bufferSize;
}

void TargetPen::Flush() {
    char* const start = writer_->buffer_.data();
    const auto size = std::size_t(pos_ - start);
    pos_ = start;
    if (size != 0) writer_->write_(start, size);
}

void TargetPen::PutLarge(const char* data, std::size_t size) {
    Flush();
    if (size >= std::size_t(limit_ - pos_)) {
        writer_->write_(data, size);
    } else {
        std::memcpy(pos_, data, size);
        pos_ += size;
    }
}

} // namespace kavro
