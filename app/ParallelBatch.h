// A batch on several threads with the pages and messages of a run on one: jobs that share a file
// keep their order on one thread, and outcomes are reported in job order.
#pragma once

#include "app/ConversionJobs.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace kavro {

/// What one job came to, kept until its turn to be reported.
struct JobOutcome {
    bool Failed = false;              ///< the conversion raised an error
    std::string ErrorMessage;         ///< its message
    bool LanguageNotDetected = false; ///< no scanner fitted; the page was not kept
    bool ConvertError = false;        ///< a value that did not convert; it names its place
};

/// The jobs in groups that share a file (as source or target): each group lists its job indexes
/// in ascending order, and the groups are ordered by their first job. Files are told apart by
/// their identity (TFileIdentities), so links and other spellings of a path meet.
std::vector<std::vector<std::size_t>>
GroupJobsBySharedFiles(const std::vector<TConversionJob>& jobs);

/// Converts one job; every worker thread has its own.
using JobRunner = std::function<JobOutcome(const TConversionJob&)>;

/// Runs every job on up to `workers` threads, each through its own runner from `makeRunner`
/// (called on this thread). The jobs of a group run in order on one thread. On this thread,
/// `waiting(i)` is called before job i's outcome is awaited and `report(i, outcome)` once it is
/// there, both in job order. With one worker everything runs on this thread, job after job.
void RunJobs(const std::vector<TConversionJob>& jobs, unsigned workers,
             const std::function<JobRunner()>& makeRunner,
             const std::function<void(std::size_t)>& waiting,
             const std::function<void(std::size_t, const JobOutcome&)>& report);

} // namespace kavro
