// The tab stops of a page: a filter on the source's reads that keeps the column of the line.
#include "TabStops.h"

#include "ScratchBuffer.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

namespace kavro {
namespace {

class TabExpansion {
public:
    TabExpansion(unsigned width, const bool& utf8, SourceReader::ReadFunction read)
        : width_(width), utf8_(utf8), read_(std::move(read)), raw_(BlockSize) {}

    std::size_t Read(char* into, std::size_t size) {
        std::size_t n = 0;
        while (n < size) {
            if (spaces_ != 0) {
                const std::size_t k = std::min<std::size_t>(spaces_, size - n);
                std::memset(into + n, ' ', k);
                n += k;
                spaces_ -= static_cast<unsigned>(k);
                continue;
            }
            if (pos_ == end_) {
                // What is at hand goes first: a pipe's next bytes may be a while coming.
                if (n != 0) break;
                end_ = read_(raw_.data(), raw_.size());
                pos_ = 0;
                if (end_ == 0) break;
            }
            n += Copy(into + n, size - n);
        }
        return n;
    }

private:
    static constexpr std::size_t BlockSize = 64 * 1024;

    /// Copies raw bytes up to the next TAB (which sets the spaces it stands for), the end of the
    /// block or `room`; returns how many were copied.
    std::size_t Copy(char* into, std::size_t room) {
        const bool utf8 = utf8_;
        std::size_t n = 0;
        while (n < room && pos_ < end_) {
            const char c = raw_[pos_++];
            if (c == '\t') {
                spaces_ = width_ - static_cast<unsigned>(column_ % width_);
                column_ += spaces_;
                following_ = 0;
                break;
            }
            into[n++] = c;
            const auto u = static_cast<unsigned char>(c);
            if (c == '\n') {
                column_ = 0;
                following_ = 0;
            } else if (c == '\r') {
                // dropped by the reader: no column
            } else if (!utf8) {
                ++column_;
            } else if (following_ != 0 && (u & 0xC0) == 0x80) {
                --following_; // a continuation byte of the character in work
            } else {
                ++column_;
                following_ = u >= 0xF0 && u <= 0xF4   ? 3
                             : u >= 0xE0 && u <= 0xEF ? 2
                             : u >= 0xC2 && u <= 0xDF ? 1
                                                      : 0;
            }
        }
        return n;
    }

    const unsigned width_;
    const bool& utf8_;
    SourceReader::ReadFunction read_;
    ScratchBuffer raw_;
    std::size_t pos_ = 0, end_ = 0;
    unsigned long long column_ = 0; ///< the column of the next character of the line
    unsigned spaces_ = 0;           ///< spaces of a TAB still to be given
    unsigned following_ = 0;        ///< continuation bytes the UTF-8 character in work awaits
};

} // namespace

SourceReader::ReadFunction TabsExpanded(unsigned width, const bool& utf8,
                                        SourceReader::ReadFunction read) {
    auto expansion = std::make_shared<TabExpansion>(width, utf8, std::move(read));
    return [expansion](char* into, std::size_t size) { return expansion->Read(into, size); };
}

} // namespace kavro
