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

// A job whose page an earlier job writes is taken out and returned with that earlier job, however
// the page is spelled: through "./", "..", a link to it, a dangling link to the name it will have.
TEST_F(ConversionJobsTest, JobsOfAnEarlierPageAreDroppedByFileIdentity) {
    dir.Write("out/a.html", "old\n");
    std::filesystem::create_symlink("a.html", dir / "out/b.html");   // one existing page
    std::filesystem::create_symlink("new.html", dir / "out/c.html"); // one page to come
    std::filesystem::create_directory(dir / "deep");
    const TConversionJob a{"src/a.pas", "out/a.html"};
    const struct {
        const char* what;
        TConversionJob later;
        bool dropped;
        bool sameSource;
    } cases[] = {
        {"another spelling", {"src/b.pas", "./out//a.html"}, true, false},
        {"through a folder and back", {"src/b.pas", "deep/../out/a.html"}, true, false},
        {"a link to the page", {"src/b.pas", "out/b.html"}, true, false},
        {"an absolute path", {"src/b.pas", dir / "out/a.html"}, true, false},
        {"the same source again", {"./src/a.pas", "out/b.html"}, true, true},
        {"the same source by a link", {"src/link.pas", "out/a.html"}, true, true},
        {"another page", {"src/b.pas", "out/b.htm"}, false, false},
        {"a page of another folder", {"src/b.pas", "src/a.html"}, false, false},
    };
    const CurrentDir cwd(dir.Path());
    for (const auto& c : cases) {
        std::vector<TConversionJob> jobs{a, c.later};
        const std::vector<TDroppedJob> dropped = DropJobsOfTheSamePage(jobs);
        if (c.dropped) {
            EXPECT_EQ(jobs, std::vector<TConversionJob>{a}) << c.what;
            ASSERT_EQ(dropped.size(), 1u) << c.what;
            EXPECT_EQ(dropped[0].Later, c.later) << c.what;
            EXPECT_EQ(dropped[0].Earlier, a) << c.what;
            EXPECT_EQ(dropped[0].SameSource, c.sameSource) << c.what;
        } else {
            EXPECT_EQ(jobs, (std::vector<TConversionJob>{a, c.later})) << c.what;
            EXPECT_TRUE(dropped.empty()) << c.what;
        }
    }
    // Pages that do not exist yet meet by their folder and name, a dangling link by its target;
    // every later job is matched with the job that keeps the page, and the order stays.
    std::vector<TConversionJob> jobs{
        {"src/a.pas", "out/new.html"}, {"src/b.pas", "deep/x.html"},
        {"src/ab.pas", "out/c.html"},  {"src/notes.txt", "./deep/x.html"},
        {"rel.js", "missing/x.html"},  {"src/README", "missing/./x.html"}};
    const std::vector<TDroppedJob> dropped = DropJobsOfTheSamePage(jobs);
    EXPECT_EQ(jobs, (std::vector<TConversionJob>{{"src/a.pas", "out/new.html"},
                                                 {"src/b.pas", "deep/x.html"},
                                                 {"rel.js", "missing/x.html"}}));
    ASSERT_EQ(dropped.size(), 3u);
    const std::pair<std::string, std::string> pairs[] = {
        {"src/ab.pas", "src/a.pas"}, {"src/notes.txt", "src/b.pas"}, {"src/README", "rel.js"}};
    for (std::size_t i = 0; i < dropped.size(); ++i) {
        EXPECT_EQ(dropped[i].Later.SourceFile, pairs[i].first);
        EXPECT_EQ(dropped[i].Earlier.SourceFile, pairs[i].second);
        EXPECT_FALSE(dropped[i].SameSource);
    }
}
