// The source side of a conversion: bytes read in large chunks into one fixed buffer, with every CR
// dropped on the way in, so a line is the text between LFs. Memory does not grow with the length
// of a line or of the file.
#pragma once

#include "ScratchBuffer.h"

#include <atomic>
#include <cstddef>
#include <functional>

namespace kavro {

class SourceReader {
public:
    /// Reads up to `size` bytes into `into`; returns how many, 0 at the end. Throws EInOutError.
    using ReadFunction = std::function<std::size_t(char* into, std::size_t size)>;

    static constexpr std::size_t DefaultChunkSize = 256 * 1024;
    /// Bytes after the LF mark that may be read (never used): room for the 16-byte loads of the
    /// scanners and the fixed-size moves of TargetWriter::PutPadded.
    static constexpr std::size_t ReadAhead = 32;

    /// `storage`, when given, is a buffer kept by the caller and reused from one file to the next,
    /// so a batch does not allocate and clear a fresh buffer for every file.
    explicit SourceReader(ReadFunction read, std::size_t chunkSize = DefaultChunkSize,
                          ScratchBuffer* storage = nullptr);

    /// Where a scan starts; nothing is read yet, so Begin() == End(). A scan keeps its own position
    /// p, Begin() <= p <= End(): the bytes up to End() are the source read so far, CRs removed,
    /// End() points at an LF mark, and the byte before p is always readable (the previous
    /// character, the LF that ended the previous line, or an LF mark before the first line).
    const char* Begin() const { return buffer_.data() + 1; }
    const char* End() const { return end_; }

    /// Once `flag` is set, the next Refill reads nothing and reports the end of the source, so a
    /// cancel takes effect within one chunk however long the line is. Null: never.
    void StopWhen(const std::atomic<bool>* flag) { stop_ = flag; }

    /// True once the source has reported its end; Refill then adds nothing.
    bool Exhausted() const { return exhausted_; }

    /// Reads more behind End(). Keeps the bytes from `pos - 1` on (moved to the front of the
    /// buffer; `pos` is updated), and returns false when the source has ended and nothing was
    /// added. Callers keep only a short tail behind `pos`: the buffer holds one chunk.
    bool Refill(const char*& pos);

    /// The line loop's end-of-source test at the start of a line, `pos` being that start: true
    /// when nothing is left, or when the line begins with Ctrl+Z. CRs that stood alone after the
    /// last LF still make one (empty) line.
    bool AtSourceEnd(const char*& pos) {
        if (pos != end_) return *pos == '\x1A';
        return AtSourceEndAfterRefill(pos);
    }

    /// Called when a line has ended at the end of the source rather than at an LF.
    void LastLineEnded() { bytesAfterLastLf_ = false; }

private:
    /// AtSourceEnd at End(): refills first.
    bool AtSourceEndAfterRefill(const char*& pos);

    /// Puts the LF mark at End() and clears the ReadAhead bytes after it.
    void MarkEnd();

    ReadFunction read_;
    const std::atomic<bool>* stop_ = nullptr;
    std::size_t chunkSize_;
    ScratchBuffer own_;
    ScratchBuffer& buffer_; ///< [0] the byte before Begin(), the data, the mark, ReadAhead
    char* end_;
    bool exhausted_ = false;
    bool bytesAfterLastLf_ = false; ///< raw bytes (CRs included) were read after the last LF
};

} // namespace kavro
