// PendingFile: a file written beside its target and put in its place whole, private while it is
// written, leaving nothing behind when it is not committed.
#include "base/FileReplacement.h"
#include "tests/support/TestFiles.h"

#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <optional>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace kavro;
using kavro::testing::ListFolder;
using kavro::testing::ReadFile;
using kavro::testing::TempDir;
using kavro::testing::WriteFile;

namespace {

mode_t ModeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

void WriteAll(int fd, const std::string& text) {
    ASSERT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
}

/// Whether the user `nobody` can open `path` for reading, tried in a child that takes that user;
/// "/proc/self/fd/N" opens the file of a descriptor the child inherits, by its permission bits.
/// Nothing when there is no such user or the test cannot change its user.
std::optional<bool> OthersCanRead(const std::string& path) {
    const passwd* nobody = ::getpwnam("nobody");
    if (nobody == nullptr || ::geteuid() != 0) return std::nullopt;
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0) ::_exit(2);
        // A process that has changed its user has its /proc/self made root's: made its own again.
        if (::prctl(PR_SET_DUMPABLE, 1) != 0) ::_exit(2);
        ::_exit(::open(path.c_str(), O_RDONLY) >= 0 ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 2) return std::nullopt;
    return WEXITSTATUS(status) == 0;
}

} // namespace

// While it is written the file is its owner's alone, whatever the mode of the file it replaces;
// it gets that mode once it takes the target's place, and nothing else stays in the folder.
TEST(PendingFile, IsPrivateUntilItTakesTheTargetsPlaceWithItsMode) {
    const mode_t modes[] = {0644, 0640, 0604, 0755, 0600, 0444};
    for (const mode_t mode : modes) {
        SCOPED_TRACE(mode);
        TempDir dir;
        ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0); // others may look in
        const std::string target = dir / "page.html";
        WriteFile(target, "old page");
        ASSERT_EQ(::chmod(target.c_str(), mode), 0);
        struct stat st {};
        ASSERT_EQ(::stat(target.c_str(), &st), 0);

        PendingFile page;
        ASSERT_TRUE(page.Create(target, &st));
        WriteAll(page.Fd(), "new page");
        struct stat open {};
        ASSERT_EQ(::fstat(page.Fd(), &open), 0);
        EXPECT_EQ(open.st_mode & 07777, 0600u);
        if (const auto readable = OthersCanRead("/proc/self/fd/" + std::to_string(page.Fd()))) {
            EXPECT_FALSE(*readable);
        }
        EXPECT_EQ(ReadFile(target), "old page");

        ASSERT_TRUE(page.Commit());
        EXPECT_EQ(ReadFile(target), "new page");
        EXPECT_EQ(ModeOf(target), mode);
        EXPECT_EQ(ListFolder(dir.Path()), "page.html\n");
        if (const auto readable = OthersCanRead(target)) {
            EXPECT_EQ(*readable, (mode & S_IROTH) != 0);
        }
    }
}

// A new file appears under its name only when it is complete, with the mode of a new file.
TEST(PendingFile, ANewFileAppearsOnlyWhenCommitted) {
    TempDir dir;
    const std::string target = dir / "new.html";
    const mode_t mask = ::umask(027);
    {
        PendingFile page;
        ASSERT_TRUE(page.Create(target, nullptr));
        WriteAll(page.Fd(), "new page");
        EXPECT_EQ(ListFolder(dir.Path()).find("new.html"), std::string::npos);
        ASSERT_TRUE(page.Commit());
    }
    ::umask(mask);
    EXPECT_EQ(ReadFile(target), "new page");
    EXPECT_EQ(ModeOf(target), 0640u);
    EXPECT_EQ(ListFolder(dir.Path()), "new.html\n");
}

// Not committed, it leaves the folder as it was: the old file whole, nothing beside it.
TEST(PendingFile, ANotCommittedFileLeavesNothing) {
    for (const bool replaces : {true, false}) {
        SCOPED_TRACE(replaces);
        TempDir dir;
        const std::string target = dir / "page.html";
        if (replaces) WriteFile(target, "old page");
        struct stat st {};
        ::stat(target.c_str(), &st);
        {
            PendingFile page;
            ASSERT_TRUE(page.Create(target, replaces ? &st : nullptr));
            WriteAll(page.Fd(), "half a pa");
        }
        EXPECT_EQ(ListFolder(dir.Path()), replaces ? "page.html\n" : "");
        if (replaces) {
            EXPECT_EQ(ReadFile(target), "old page");
        }
    }
}

// A close that fails (a full disk or a lost server reports it only then) is no commit: a new file
// does not stay under its name, and an old one stays as it was.
TEST(PendingFile, AFailedCloseLeavesNoPage) {
    struct FailingClose {
        FailingClose() {
            PendingFileClose = [](int fd) {
                ::close(fd);
                errno = EIO;
                return -1;
            };
        }
        ~FailingClose() { PendingFileClose = ::close; }
    };
    for (const bool replaces : {false, true}) {
        SCOPED_TRACE(replaces);
        TempDir dir;
        const std::string target = dir / "page.html";
        if (replaces) WriteFile(target, "old page");
        struct stat st {};
        ::stat(target.c_str(), &st);
        {
            PendingFile page;
            ASSERT_TRUE(page.Create(target, replaces ? &st : nullptr));
            WriteAll(page.Fd(), "new page");
            const FailingClose failing;
            EXPECT_FALSE(page.Commit());
            EXPECT_EQ(errno, EIO);
        }
        EXPECT_EQ(ListFolder(dir.Path()), replaces ? "page.html\n" : "");
        if (replaces) {
            EXPECT_EQ(ReadFile(target), "old page");
        }
    }
}
