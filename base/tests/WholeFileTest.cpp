// The whole-file reader: every byte of a file longer than one read, and the errno of a file that
// cannot be read with the caller's text left as it was.
#include "base/WholeFile.h"
#include "tests/support/TestFiles.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <sys/stat.h>

using kavro::ReadFileContents;
using kavro::testing::TempDir;

TEST(WholeFile, ReadsEveryByteAndAppends) {
    TempDir dir;
    std::string bytes;
    for (int i = 0; i < 40000; ++i)
        bytes += static_cast<char>(i * 7 % 256); // NULs, CR LF and bytes above 127 among them
    const std::string path = dir.Write("big.bin", bytes);
    std::string contents = "kept:";
    EXPECT_EQ(ReadFileContents(path, contents), 0);
    EXPECT_EQ(contents, "kept:" + bytes);

    std::string empty = "x";
    EXPECT_EQ(ReadFileContents(dir.Write("empty.txt"), empty), 0);
    EXPECT_EQ(empty, "x");
}

TEST(WholeFile, AFileThatCannotBeReadGivesItsErrorAndLeavesTheText) {
    TempDir dir;
    dir.Write("file.txt", "text");
    const struct {
        std::string path;
        int error;
    } cases[] = {
        {dir / "missing.txt", ENOENT},
        {dir / "file.txt/below", ENOTDIR},
        {dir.Path(), EISDIR}, // a folder opens but does not read
    };
    for (const auto& c : cases) {
        std::string contents = "kept";
        EXPECT_EQ(ReadFileContents(c.path, contents), c.error) << c.path;
        EXPECT_EQ(contents, "kept") << c.path;
    }
}

// A fifo (or a device) has no content, and reading it does not wait for a writer.
TEST(WholeFile, AFifoReadsAsEmptyAtOnce) {
    TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
    for (const std::string& path : {dir / "fifo", std::string("/dev/zero")}) {
        std::string contents = "kept";
        EXPECT_EQ(ReadFileContents(path, contents), 0) << path;
        EXPECT_EQ(contents, "kept") << path;
    }
}

// A file larger than the caller's limit is refused, by its size before a byte is read or, when its
// size says nothing (a file of /proc), by the read that passes the limit.
TEST(WholeFile, AFileBeyondTheLimitIsRefused) {
    TempDir dir;
    const std::string path = dir.Write("ten.txt", "0123456789");
    const struct {
        std::string path;
        std::size_t limit;
        int error;
    } cases[] = {
        {path, 10, 0},
        {path, 9, EFBIG},
        {path, 0, EFBIG},
        {"/proc/self/maps", 10, EFBIG}, // its size is 0, its content is not
        {"/proc/self/maps", 1 << 20, 0},
    };
    for (const auto& c : cases) {
        std::string contents = "kept";
        EXPECT_EQ(ReadFileContents(c.path, contents, c.limit), c.error) << c.path << c.limit;
        if (c.error != 0)
            EXPECT_EQ(contents, "kept") << c.path << c.limit;
        else
            EXPECT_GT(contents.size(), 4u) << c.path << c.limit;
    }
}
