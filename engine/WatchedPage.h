// The code page of a large regular file's page, decided on the way by the conversion's own reads,
// and the page that it may carry over to UTF-8 or have written again.
#pragma once

#include "CodePageDecision.h"
#include "Engine.h"
#include "Scanners.h"
#include "ScratchBuffer.h"
#include "SourceReader.h"

#include "base/Codepage.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <string>
#include <sys/types.h>

namespace kavro {

/// The code page of a large regular file's page, decided while the file is converted, so that
/// the file is read once where it can be. A first block that is the whole file, that is not
/// UTF-8, or that holds UTF-8 (which one stray byte anywhere undoes: the rest is then read through
/// at once) decides before the page is begun. A file that starts with a block of ASCII is begun
/// as Windows-1250 and checked by the conversion's own reads: at the first byte above 127, or
/// where the conversion ends before the file does, the rest is read through. When it is UTF-8 after
/// all, the page is carried over to a UTF-8 head (SwitchToUtf8) or, where that cannot be done, the
/// reads end there (the source looks exhausted) and the page is converted again from the start.
class CodePageWatch {
public:
    CodePageWatch(const ConversionContext& ctx, int fd, off_t start, const std::string& name)
        : ctx_(ctx), fd_(fd), start_(start), name_(name) {}

    /// Checks the first block through `scratch` and, where it calls for that, the rest.
    void Begin(ScratchBuffer& scratch) {
        bool atEnd = false;
        seen_ = CheckRegularFile(ctx_, fd_, start_, FirstBlockSize, name_, scratch, check_, atEnd);
        if (!atEnd && !check_.Failed() && check_.SawNonAscii())
            CheckRegularFile(ctx_, fd_, start_ + seen_, std::numeric_limits<off_t>::max(), name_,
                             scratch, check_, atEnd);
        watching_ = !atEnd && !check_.Failed() && !check_.SawNonAscii() && !ctx_.Cancelled();
        Utf8 = atEnd && check_.Valid() && check_.SawNonAscii();
    }

    /// Carries the page in work over to UTF-8: true when it has done so.
    std::function<bool()> SwitchToUtf8;

    /// `read` with the check on the way.
    SourceReader::ReadFunction Reads(SourceReader::ReadFunction read) {
        return [this, read = std::move(read)](char* into, std::size_t size) -> std::size_t {
            const std::size_t got = read(into, size);
            if (!watching_) return got;
            const off_t from = served_;
            served_ += static_cast<off_t>(got);
            if (served_ > seen_) {
                const off_t skip = std::max<off_t>(seen_ - from, 0);
                check_.Feed(into + skip, got - static_cast<std::size_t>(skip));
                seen_ = served_;
            }
            if (!check_.SawNonAscii()) return got; // ASCII so far; at the end, Windows-1250
            DecideByTheRest();
            return Restart ? 0 : got;
        };
    }

    /// After the conversion, which may have ended before the source did (at a line that begins
    /// with Ctrl+Z): the rest decides too.
    void Finish() {
        if (watching_) DecideByTheRest();
    }

    /// Later reads may still change the code page.
    bool Watching() const { return watching_; }

    bool Utf8 = false;    ///< the code page the page is written in
    bool Restart = false; ///< the page is to be written again, in Utf8's code page

private:
    static constexpr off_t FirstBlockSize = 64 * 1024;

    /// Ends the watch: the rest of the file is read through, and if the file is UTF-8 the page is
    /// carried over to it or, where that cannot be done, marked to be written again.
    void DecideByTheRest() {
        watching_ = false;
        if (check_.Failed() || !RestIsUtf8() || !check_.SawNonAscii()) return; // as begun
        Utf8 = true;
        if (!SwitchToUtf8 || !SwitchToUtf8()) Restart = true;
    }

    /// Whether the file from the checked bytes on keeps the text well-formed UTF-8 to its end.
    bool RestIsUtf8() {
        ScratchBuffer scratch;
        bool atEnd = false;
        CheckRegularFile(ctx_, fd_, start_ + seen_, std::numeric_limits<off_t>::max(), name_,
                         scratch, check_, atEnd);
        return atEnd && check_.Valid() && !ctx_.Cancelled();
    }

    const ConversionContext& ctx_;
    const int fd_;
    const off_t start_;
    const std::string& name_;
    Utf8Validator check_;
    off_t seen_ = 0;   ///< bytes from start_ on that the check has taken
    off_t served_ = 0; ///< bytes from start_ on that the reads have given the conversion
    bool watching_ = false;
};

/// Writes the page of the regular file open as `sourceFd`, from `start` on, into `out`, a file that
/// is the page's own until it is committed, while `watch` (begun, and Watching()) checks the
/// reads. When the file turns out to be UTF-8 the page is carried over to a UTF-8 head in place
/// or written again from the start. Returns whether the page is complete (false on a cancel).
bool WriteWatchedPage(const ConversionContext& ctx, ConversionWorkspace& work, TScanner scanner,
                      CodePageWatch& watch, int sourceFd, off_t start,
                      const std::string& SourceFile, int out, const std::string& TargetFile);

} // namespace kavro
