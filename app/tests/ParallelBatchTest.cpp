#include "app/ParallelBatch.h"

#include "tests/support/TestFiles.h"

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <gtest/gtest.h>
#include <mutex>

using namespace kavro;
using kavro::testing::TempDir;

TEST(GroupJobsBySharedFiles, JobsMeetOnEverySpellingOfAFile) {
    TempDir dir;
    for (const char* name :
         {"a.pas", "b.pas", "c.pas", "d.pas", "e.pas", "f.pas", "g.pas", "out/a.html"})
        dir.Write(name);
    std::filesystem::create_symlink(dir / "b.pas", dir / "b-link.pas");
    std::filesystem::create_symlink("new.html", dir / "out/dangling.html");
    std::filesystem::create_symlink("dangling.html", dir / "out/chain.html");
    const std::vector<TConversionJob> jobs{
        {dir / "a.pas", dir / "out/a.html"},         // 0
        {dir / "b.pas", dir / "out/b.html"},         // 1
        {dir / "c.pas", dir / "out/./a.html"},       // 2: 0's target, spelt otherwise
        {dir / "b-link.pas", dir / "out/x.html"},    // 3: 1's source through a link
        {dir / "out/a.html", dir / "out/y.html"},    // 4: reads what 0 and 2 write
        {dir / "d.pas", dir / "out/new.html"},       // 5
        {dir / "e.pas", dir / "out//new.html"},      // 6: 5's target, missing as yet
        {dir / "e.pas", dir / "out/e.html"},         // 7: 6's source
        {dir / "missing.pas", dir / "missing.html"}, // 8
        {dir / "f.pas", dir / "out/dangling.html"},  // 9: 5's target through a dangling link
        {dir / "g.pas", dir / "out/chain.html"},     // 10: the same through two links
    };
    EXPECT_EQ(GroupJobsBySharedFiles(jobs),
              (std::vector<std::vector<std::size_t>>{{0, 2, 4}, {1, 3}, {5, 6, 7, 9, 10}, {8}}));
    EXPECT_TRUE(GroupJobsBySharedFiles({}).empty());
}

namespace {

// Jobs named "0" ... "n-1", each writing its own file unless `shared` makes them share one.
std::vector<TConversionJob> NumberedJobs(std::size_t n, std::size_t groups) {
    std::vector<TConversionJob> jobs;
    for (std::size_t i = 0; i < n; ++i)
        jobs.push_back(
            {std::to_string(i), "/nonexistent-kavro-folder/" + std::to_string(i % groups)});
    return jobs;
}

} // namespace

TEST(RunJobs, ReportsEveryOutcomeInJobOrder) {
    for (const unsigned workers : {1u, 4u, 16u}) {
        const auto jobs = NumberedJobs(200, 7);
        std::mutex mutex;
        std::vector<std::size_t> ran; // the order in which the jobs ran
        std::vector<std::size_t> waited, reported;
        RunJobs(
            jobs, workers,
            [&]() -> JobRunner {
                return [&](const TConversionJob& job) {
                    const std::size_t i = std::stoul(job.SourceFile);
                    {
                        const std::lock_guard lock(mutex);
                        ran.push_back(i);
                    }
                    if (i % 5 == 0) throw std::runtime_error("no " + job.SourceFile);
                    return JobOutcome{false, job.SourceFile, i % 3 == 0};
                };
            },
            [&](std::size_t i) { waited.push_back(i); },
            [&](std::size_t i, const JobOutcome& o) {
                EXPECT_EQ(waited.size(), i + 1);
                reported.push_back(i);
                EXPECT_EQ(o.Failed, i % 5 == 0) << i;
                EXPECT_EQ(o.ErrorMessage,
                          i % 5 == 0 ? "no " + std::to_string(i) : std::to_string(i));
                if (i % 5 != 0) {
                    EXPECT_EQ(o.LanguageNotDetected, i % 3 == 0) << i;
                }
            });
        std::vector<std::size_t> all(jobs.size());
        for (std::size_t i = 0; i < all.size(); ++i)
            all[i] = i;
        EXPECT_EQ(waited, all) << workers;
        EXPECT_EQ(reported, all) << workers;
        // The jobs writing one target ran in their order.
        for (std::size_t g = 0; g < 7; ++g) {
            std::vector<std::size_t> order;
            for (const std::size_t i : ran)
                if (i % 7 == g) order.push_back(i);
            EXPECT_TRUE(std::is_sorted(order.begin(), order.end())) << workers << " " << g;
            EXPECT_EQ(order.size(), (200 - g + 6) / 7);
        }
    }
}

TEST(RunJobs, WorkersRunAtTheSameTime) {
    // Each of the first four jobs waits until all four have started: only four threads at once
    // get past it. A run on fewer threads would stop here, so the wait is bounded.
    const auto jobs = NumberedJobs(8, 8);
    std::mutex mutex;
    std::condition_variable cv;
    int started = 0;
    bool allMet = true;
    RunJobs(
        jobs, 4,
        [&]() -> JobRunner {
            return [&](const TConversionJob& job) {
                if (std::stoul(job.SourceFile) < 4) {
                    std::unique_lock lock(mutex);
                    ++started;
                    cv.notify_all();
                    if (!cv.wait_for(lock, std::chrono::seconds(60), [&] { return started >= 4; }))
                        allMet = false;
                }
                return JobOutcome{};
            };
        },
        [](std::size_t) {}, [](std::size_t, const JobOutcome&) {});
    EXPECT_TRUE(allMet);
}
