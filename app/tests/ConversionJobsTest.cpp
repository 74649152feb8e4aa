#include "app/ConversionJobs.h"

#include "tests/support/TestFiles.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace kavro;
using kavro::testing::CurrentDir;
using kavro::testing::TempDir;

namespace {

// A source folder with regular files, hidden and read-only ones, a folder and a fifo whose names
// match the patterns, symbolic links, and a file in the current directory.
class ConversionJobsTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"src/a.pas", "src/b.pas", "src/.hidden.pas", "src/c.PAS",
                                 "src/ab.pas", "src/README", "src/notes.txt", "rel.js"})
            dir.Write(name, "x\n");
        chmod((dir / "src/b.pas").c_str(), 0444);
        std::filesystem::create_directory(dir / "src/sub.pas");
        std::filesystem::create_symlink("a.pas", dir / "src/link.pas");
        std::filesystem::create_symlink("gone.pas", dir / "src/dangling.pas");
        std::filesystem::create_directory_symlink("sub.pas", dir / "src/dirlink.pas");
        mkfifo((dir / "src/fifo.pas").c_str(), 0644);
        root = std::filesystem::canonical(dir.Path()).string();
    }
    std::vector<TConversionJob> Expand(const std::vector<std::string>& lines,
                                       const std::string& destination = "",
                                       const std::string& extension = "html") {
        const CurrentDir cwd(dir.Path());
        std::vector<TConversionJob> jobs;
        for (const auto& line : lines)
            AddConversionJobs(line, extension, destination, jobs);
        return jobs;
    }
    // The job of a pattern match: an absolute source beside its target.
    TConversionJob Found(const std::string& name, const std::string& target) const {
        return {root + "/src/" + name, root + "/src/" + target};
    }

    TempDir dir;
    std::string root;
};

} // namespace

TEST_F(ConversionJobsTest, PatternsListRegularFilesInNameOrder) {
    const std::vector<TConversionJob> pas{
        Found(".hidden.pas", ".hidden.html"), Found("a.pas", "a.html"),
        Found("ab.pas", "ab.html"),           Found("b.pas", "b.html"),
        Found("link.pas", "link.html"),
    };
    EXPECT_EQ(Expand({"src/*.pas"}), pas);
    EXPECT_EQ(Expand({"./src/*.pas"}), pas);
    EXPECT_EQ(Expand({"src//*.pas"}), pas);
    EXPECT_EQ(Expand({root + "/src/*.pas"}), pas);
    EXPECT_EQ(Expand({"src/?.pas"}),
              (std::vector<TConversionJob>{Found("a.pas", "a.html"), Found("b.pas", "b.html")}));
    EXPECT_EQ(Expand({"src/READ*"}, "", "htm"),
              std::vector<TConversionJob>{Found("README", "README.htm")});
    EXPECT_EQ(Expand({"src/*.PAS"}), std::vector<TConversionJob>{Found("c.PAS", "c.html")});
    EXPECT_TRUE(Expand({"missing/*.pas"}).empty());
    EXPECT_TRUE(Expand({"src/*.cpp"}).empty());
}

TEST_F(ConversionJobsTest, PlainLinesKeepTheirPathAsWritten) {
    const struct {
        std::string line;
        std::vector<TConversionJob> jobs;
    } cases[] = {
        {"rel.js", {{"rel.js", "rel.html"}}},
        {"src/a.pas", {{"src/a.pas", "src/a.html"}}},
        {"./src/link.pas", {{"./src/link.pas", "./src/link.html"}}},
        {dir / "rel.js", {{dir / "rel.js", dir / "rel.html"}}},
        {"", {}},
        {"src/missing.pas", {}},
        {"src/sub.pas", {}},      // a folder
        {"src/fifo.pas", {}},     // not a regular file
        {"src/dangling.pas", {}}, // a link to nothing
        {"rel.js ", {}},          // the line is the name, blanks included
    };
    for (const auto& c : cases)
        EXPECT_EQ(Expand({c.line}), c.jobs) << "[" << c.line << "]";
}

TEST_F(ConversionJobsTest, DestinationDirTakesTheTargetsName) {
    const std::vector<TConversionJob> expected{
        {root + "/src/a.pas", "/web/out/a.html"},
        {root + "/src/ab.pas", "/web/out/ab.html"},
        {"rel.js", "/web/out/rel.html"},
    };
    // A batch of a pattern, an empty line, a missing file and a relative file.
    const std::vector<std::string> lines{"src/a*.pas", "", "src/missing.pas", "rel.js"};
    EXPECT_EQ(Expand(lines, "/web/out"), expected);
    EXPECT_EQ(Expand(lines, "/web/out/"), expected);
    EXPECT_EQ(Expand({"rel.js"}, "out", "htm"),
              (std::vector<TConversionJob>{{"rel.js", "out/rel.htm"}}));
    // A backslash and a colon belong to the name, so these two pages keep apart.
    dir.Write("src/a:b.txt", "x\n");
    dir.Write("src/a\\b.txt", "x\n");
    EXPECT_EQ(Expand({"src/a:b.txt", "src/a\\b.txt"}, "/web/out"),
              (std::vector<TConversionJob>{{"src/a:b.txt", "/web/out/a:b.html"},
                                           {"src/a\\b.txt", "/web/out/a\\b.html"}}));
}

TEST_F(ConversionJobsTest, TheSameBatchTwiceGivesTheSameJobs) {
    const auto first = Expand({"src/*.pas", "rel.js"});
    EXPECT_EQ(first.size(), 6u);
    EXPECT_EQ(Expand({"src/*.pas", "rel.js"}), first);
}

TEST_F(ConversionJobsTest, RootPatternListsTheRootFolder) {
    for (const auto& job : Expand({"/*"})) {
        EXPECT_EQ(job.SourceFile.rfind('/'), 0u) << job.SourceFile;
        EXPECT_NE(job.SourceFile, "/rel.js");
    }
    // The current directory's file is not found through the root pattern.
    EXPECT_TRUE(Expand({"/rel.j?"}).empty());
}

// A pattern in a folder that exists but cannot be read gives an error that names the folder, not
// just a batch of nothing; a folder that does not exist still names nothing.
TEST_F(ConversionJobsTest, UnreadablePatternFolderIsAnError) {
    const auto messageOf = [&](const std::string& line) {
        const CurrentDir cwd(dir.Path());
        std::vector<TConversionJob> jobs;
        const std::string error = AddConversionJobs(line, "html", "", jobs);
        EXPECT_TRUE(jobs.empty());
        return error;
    };
    EXPECT_EQ(messageOf("missing/*.pas"), "");
    EXPECT_EQ(messageOf("rel.js/*.pas"), "");
    // No descriptor is left to open the folder with (this holds for root as well).
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &old), 0);
    const int lowest = ::dup(0);
    ::close(lowest);
    rlimit none = old;
    none.rlim_cur = static_cast<rlim_t>(lowest);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &none), 0);
    const std::string message = messageOf("src/*.pas");
    setrlimit(RLIMIT_NOFILE, &old);
    EXPECT_EQ(message, "Unable to read src/: Too many open files");
    if (geteuid() != 0) {
        chmod((dir / "src").c_str(), 0);
        EXPECT_EQ(messageOf("src/*.pas"), "Unable to read src/: Permission denied");
        chmod((dir / "src").c_str(), 0755);
    }
}
