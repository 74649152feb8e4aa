// The code page watch of a regular file's page: a first block that decides at once, or a file
// that begins with ASCII, whose conversion's reads are watched, and what the watch does when they
// come to a byte above 127, to the end, or stop before the end.
#include "engine/PosixFiles.h"
#include "engine/WatchedPage.h"

#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <fcntl.h>

namespace kavro {
namespace {

using testing::TempDir;

const std::string Utf8 = "\xC5\xBElu\xC5\xA5ou\xC4\x8Dk\xC3\xBD\n";
const std::string Cp1250 = "\x9Elu\x9Dou\xE8k\xFD\n";
const std::string Ascii(100 * 1024, 'a'); // more than the first block the watch checks

TEST(CodePageWatch, DecidesAtOnceOrByTheReadsItWatches) {
    enum class Switch { None, Succeeds, Fails };
    const struct {
        const char* name;
        std::string file;
        Switch carriedOver;
        std::size_t readsUpTo; // how much of the file the conversion reads (npos: all of it)
        bool watching;         // after Begin
        bool utf8;             // at the end
        bool switchCalled;
        bool restart;
    } cases[] = {
        // The first block decides.
        {"small ASCII", "begin end.\n", Switch::Succeeds, std::string::npos, false, false, false,
         false},
        {"small UTF-8", Utf8, Switch::Succeeds, std::string::npos, false, true, false, false},
        {"UTF-8 at once, read through", Utf8 + Ascii + Utf8, Switch::Succeeds, std::string::npos,
         false, true, false, false},
        {"UTF-8 at once, a stray byte later", Utf8 + Ascii + Cp1250, Switch::Succeeds,
         std::string::npos, false, false, false, false},
        {"Windows-1250 at once", Cp1250 + Ascii, Switch::Succeeds, std::string::npos, false, false,
         false, false},
        // An ASCII start: the reads decide.
        {"ASCII throughout", Ascii, Switch::Succeeds, std::string::npos, true, false, false, false},
        {"UTF-8 later, carried over", Ascii + Utf8, Switch::Succeeds, std::string::npos, true, true,
         true, false},
        {"UTF-8 later, begun again", Ascii + Utf8, Switch::Fails, std::string::npos, true, true,
         true, true},
        {"UTF-8 later, no way to carry over", Ascii + Utf8, Switch::None, std::string::npos, true,
         true, false, true},
        {"Windows-1250 later", Ascii + Cp1250, Switch::Succeeds, std::string::npos, true, false,
         false, false},
        {"UTF-8 later, then a stray byte", Ascii + Utf8 + Ascii + Cp1250, Switch::Succeeds,
         std::string::npos, true, false, false, false},
        // The conversion ends before the file does (a line that begins with Ctrl+Z): the rest
        // decides too.
        {"UTF-8 after the conversion's end", Ascii + "\x1A" + Ascii + Utf8, Switch::Succeeds,
         Ascii.size(), true, true, true, false},
        {"ASCII after the conversion's end", Ascii + "\x1A" + Ascii, Switch::Succeeds, Ascii.size(),
         true, false, false, false},
    };
    const TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.Write("s.txt", c.file);
        const FileDescriptor fd(::open(path.c_str(), O_RDONLY));
        ASSERT_GE(fd.Get(), 0);
        ConversionContext ctx;
        CodePageWatch watch(ctx, fd.Get(), 0, path);
        ScratchBuffer scratch;
        watch.Begin(scratch);
        EXPECT_EQ(watch.Watching(), c.watching);
        bool switchCalled = false;
        if (c.carriedOver != Switch::None)
            watch.SwitchToUtf8 = [&] {
                switchCalled = true;
                return c.carriedOver == Switch::Succeeds;
            };
        std::string served;
        if (watch.Watching()) {
            const SourceReader::ReadFunction reads = watch.Reads(ReadFrom(nullptr, fd.Get(), path));
            char block[10000];
            while (served.size() < c.readsUpTo) {
                const std::size_t got =
                    reads(block, std::min(sizeof block, c.readsUpTo - served.size()));
                if (got == 0) break;
                served.append(block, got);
            }
            watch.Finish();
            // The reads give the file as it is, up to where a page begun again stops them.
            EXPECT_TRUE(std::string_view(c.file).starts_with(served));
            if (!c.restart) {
                EXPECT_EQ(served.size(), std::min(c.readsUpTo, c.file.size()));
            }
        }
        EXPECT_EQ(watch.Utf8, c.utf8);
        EXPECT_EQ(switchCalled, c.switchCalled);
        EXPECT_EQ(watch.Restart, c.restart);
        EXPECT_FALSE(watch.Watching());
    }
}

TEST(CodePageWatch, ACancelEndsTheCheck) {
    const TempDir dir;
    const std::string path = dir.Write("s.txt", Ascii + Utf8);
    const FileDescriptor fd(::open(path.c_str(), O_RDONLY));
    std::atomic<bool> cancelled{true};
    ConversionContext ctx;
    ctx.ConversionCancelled = &cancelled;
    CodePageWatch watch(ctx, fd.Get(), 0, path);
    ScratchBuffer scratch;
    watch.Begin(scratch);
    EXPECT_FALSE(watch.Watching());
    EXPECT_FALSE(watch.Utf8);
}

} // namespace
} // namespace kavro
