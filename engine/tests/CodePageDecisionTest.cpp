// The code page decision apart from the driver: a regular file decides by all of itself from
// where it stands, a stream by its first StreamDecisionBytes, which the conversion then reads
// first, and a text in memory as a whole.
#include "engine/CodePageDecision.h"
#include "engine/PosixFiles.h"

#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace kavro {
namespace {

using testing::TempDir;

const std::string CzechUtf8 = "\xC5\xBElu\xC5\xA5ou\xC4\x8Dk\xC3\xBD k\xC5\xAF\xC5\x88\n";
const std::string CzechCp1250 = "\x9Elu\x9Dou\xE8k\xFD k\xF9\xF2\n";

/// Everything `read` gives, block after block.
std::string ReadAll(const SourceReader::ReadFunction& read) {
    std::string all;
    char block[7000];
    while (const std::size_t got = read(block, sizeof block))
        all.append(block, got);
    return all;
}

/// Writes `data` into a pipe from a thread of its own; the read end is the descriptor.
class Pipe {
public:
    explicit Pipe(const std::string& data) {
        int fds[2];
        if (::pipe(fds) != 0) throw std::runtime_error("pipe failed");
        read_ = fds[0];
        writer_ = std::thread([&data, fd = fds[1]] {
            for (std::size_t done = 0; done < data.size();) {
                const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
                if (n <= 0) break;
                done += static_cast<std::size_t>(n);
            }
            ::close(fd);
        });
    }
    ~Pipe() {
        ::close(read_);
        writer_.join();
    }
    int Fd() const { return read_; }

private:
    int read_ = -1;
    std::thread writer_;
};

TEST(CodePageDecision, AFileByAllOfItAStreamByItsFirstBytes) {
    const std::string ascii(100 * 1024, 'a'); // longer than a read block of the check
    const std::string longUtf8 = std::string(StreamDecisionBytes, 'u') + CzechUtf8;
    const struct {
        const char* name;
        std::string source;
        bool fileUtf8;   // with seAuto
        bool streamUtf8; // with seAuto
    } cases[] = {
        {"empty", "", false, false},
        {"ASCII", "begin end.\n", false, false},
        {"UTF-8", CzechUtf8, true, true},
        {"Windows-1250", CzechCp1250, false, false},
        {"UTF-8 after a long ASCII start", ascii + CzechUtf8, true, true},
        {"UTF-8 then a stray byte", CzechUtf8 + "\xE8\n", false, false},
        // Past the stream's first bytes only a file looks.
        {"a stray byte past the stream's decision", CzechUtf8 + longUtf8 + "\xE8\n", false, true},
        {"UTF-8 past the stream's decision", longUtf8, true, false},
        // A character cut by the stream's limit counts as well-formed.
        {"a character cut by the limit", std::string(StreamDecisionBytes - 1, 'x') + "\xC5\xBE\n",
         true, true},
    };
    const TempDir dir;
    std::atomic<bool> cancelled{false};
    for (const auto& c : cases) {
        for (const TSourceEncoding encoding : {seAuto, seWindows1250, seUtf8}) {
            SCOPED_TRACE(::testing::Message() << c.name << ", encoding " << encoding);
            ConversionContext ctx;
            ctx.SourceEncoding = encoding;
            ctx.ConversionCancelled = &cancelled;
            const auto expected = [&](bool automatic) {
                return encoding == seAuto ? automatic : encoding == seUtf8;
            };
            ScratchBuffer scratch;
            {
                // A file, opened where a prefix ends: the rest decides, and its offset stays.
                const std::string path = dir.Write("s.txt", CzechCp1250 + c.source);
                const FileDescriptor fd(::open(path.c_str(), O_RDONLY));
                ASSERT_GE(fd.Get(), 0);
                const auto start = static_cast<off_t>(CzechCp1250.size());
                ASSERT_EQ(::lseek(fd.Get(), start, SEEK_SET), start);
                DecidedSource decided =
                    DecideCodePage(ctx, scratch, fd.Get(), ReadFrom(nullptr, fd.Get(), path), path);
                EXPECT_EQ(decided.Utf8, expected(c.fileUtf8)) << "file";
                EXPECT_EQ(decided.HeldBack, "");
                EXPECT_EQ(::lseek(fd.Get(), 0, SEEK_CUR), start);
                EXPECT_TRUE(ReadAll(AfterHeldBack(decided, ReadFrom(nullptr, fd.Get(), path))) ==
                            c.source);
            }
            {
                // A stream: the bytes read for the decision come first, then the rest.
                const Pipe pipe(c.source);
                DecidedSource decided = DecideCodePage(
                    ctx, scratch, pipe.Fd(), ReadFrom(nullptr, pipe.Fd(), "pipe"), "pipe");
                EXPECT_EQ(decided.Utf8, expected(c.streamUtf8)) << "stream";
                EXPECT_LE(decided.HeldBack.size(), StreamDecisionBytes);
                EXPECT_TRUE(ReadAll(AfterHeldBack(decided, ReadFrom(nullptr, pipe.Fd(), "pipe"))) ==
                            c.source);
            }
            EXPECT_EQ(TextIsUtf8Page(ctx, c.source), expected(c.fileUtf8)) << "text";
        }
    }
}

// A stream that ends during the decision is not asked again (a terminal that has reported its
// end would wait for another line).
TEST(CodePageDecision, AStreamThatEndedIsNotReadAgain) {
    ConversionContext ctx;
    std::string given = CzechUtf8;
    int calls = 0;
    const SourceReader::ReadFunction read = [&](char* into, std::size_t size) -> std::size_t {
        ++calls;
        const std::size_t n = std::min(size, given.size());
        std::copy_n(given.data(), n, into);
        given.erase(0, n);
        return n;
    };
    ScratchBuffer scratch;
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0); // no regular file: decided through `read`
    DecidedSource decided = DecideCodePage(ctx, scratch, fds[0], read, "tty");
    ::close(fds[0]);
    ::close(fds[1]);
    EXPECT_TRUE(decided.Utf8);
    EXPECT_TRUE(decided.AtEnd);
    const int before = calls;
    EXPECT_EQ(ReadAll(AfterHeldBack(decided, read)), CzechUtf8);
    EXPECT_EQ(calls, before);
}

} // namespace
} // namespace kavro
