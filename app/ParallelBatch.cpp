/*
 * Runs conversion jobs on several threads while the caller sees the same order of calls as on one.
 * GroupJobsBySharedFiles joins jobs that touch a common file, so that a group can be run by one
 * thread without locking files. In RunJobs the workers claim whole groups through a shared counter
 * and store outcomes in slots guarded by one mutex. The calling thread walks the slots in job
 * order, waits for each and reports it.
 */
#include "ParallelBatch.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <numeric>
#include <optional>
#include <thread>
#include <unordered_map>

namespace kavro {
namespace {

// Finds the group's root and shortens the chain on the way by pointing entries at their
// grandparent.
std::size_t Root(std::vector<std::size_t>& parent, std::size_t i) {
    while (parent[i] != i)
        i = parent[i] = parent[parent[i]];
    return i;
}

// A runner that raises instead of reporting still gives an outcome.
JobOutcome RunOne(const JobRunner& run, const TConversionJob& job) {
    // An exception leaving a worker thread would end the process, so it is turned into a failed
    // outcome here.
    try {
        return run(job);
    } catch (const std::exception& e) {
        return {true, e.what(), false};
    } catch (...) {
        return {true, "Unknown error", false};
    }
}

} // namespace

std::vector<std::vector<std::size_t>>
GroupJobsBySharedFiles(const std::vector<TConversionJob>& jobs) {
    std::vector<std::size_t> parent(jobs.size());
    std::iota(parent.begin(), parent.end(), std::size_t{0});
    TFileIdentities keys;
    std::unordered_map<std::string, std::size_t> firstUser;
    const auto share = [&](const std::string& path, std::size_t job) {
        // The first job to use a file stays its entry; later users are joined to that job's group.
        // With jobs a to x, b to y and y to z, the groups are {0} and {1, 2}.
        const auto [it, added] = firstUser.try_emplace(keys.Key(path), job);
        if (!added) {
            const std::size_t a = Root(parent, it->second), b = Root(parent, job);
            parent[std::max(a, b)] = std::min(a, b); // the root is the group's first job
        }
    };
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        share(jobs[i].SourceFile, i);
        share(jobs[i].TargetFile, i);
    }
    std::vector<std::vector<std::size_t>> groups;
    std::vector<std::size_t> groupOfRoot(jobs.size(), SIZE_MAX);
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        const std::size_t root = Root(parent, i);
        if (groupOfRoot[root] == SIZE_MAX) {
            groupOfRoot[root] = groups.size();
            groups.emplace_back();
        }
        groups[groupOfRoot[root]].push_back(i);
    }
    return groups;
}

void RunJobs(const std::vector<TConversionJob>& jobs, unsigned workers,
             const std::function<JobRunner()>& makeRunner,
             const std::function<void(std::size_t)>& waiting,
             const std::function<void(std::size_t, const JobOutcome&)>& report) {
    if (workers <= 1 || jobs.size() <= 1) {
        const JobRunner run = makeRunner();
        for (std::size_t i = 0; i < jobs.size(); ++i) {
            waiting(i);
            report(i, RunOne(run, jobs[i]));
        }
        return;
    }
    const auto groups = GroupJobsBySharedFiles(jobs);
    // A thread beyond the number of groups would find nothing to claim.
    const auto threads = static_cast<unsigned>(std::min<std::size_t>(workers, groups.size()));

    std::mutex mutex;
    std::condition_variable done;
    std::vector<std::optional<JobOutcome>> outcomes(jobs.size());
    std::atomic<std::size_t> nextGroup{0};
    {
        // Declared after the state the workers use, in an inner scope: the threads are joined
        // before that state goes away, even when a callback throws.
        std::vector<std::jthread> pool;
        for (unsigned t = 0; t < threads; ++t) {
            pool.emplace_back([&, run = makeRunner()] {
                for (std::size_t g; (g = nextGroup.fetch_add(1)) < groups.size();) {
                    for (const std::size_t i : groups[g]) {
                        JobOutcome outcome = RunOne(run, jobs[i]);
                        {
                            const std::lock_guard lock(mutex);
                            outcomes[i] = std::move(outcome);
                        }
                        done.notify_all();
                    }
                }
            });
        }
        for (std::size_t i = 0; i < jobs.size(); ++i) {
            waiting(i);
            std::unique_lock lock(mutex);
            // The predicate also covers an outcome stored before the wait began.
            done.wait(lock, [&] { return outcomes[i].has_value(); });
            const JobOutcome outcome = std::move(*outcomes[i]);
            outcomes[i].reset();
            // Unlocked before reporting, so a slow report does not hold up workers storing
            // outcomes.
            lock.unlock();
            report(i, outcome);
        }
    }
}

} // namespace kavro
