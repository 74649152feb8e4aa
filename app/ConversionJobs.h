// Conversion jobs: the files one conversion command converts, and the expansion of batch lines.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

namespace kavro {

/// One file to convert.
struct TConversionJob {
    std::string SourceFile; ///< the path the source is opened by
    std::string TargetFile; ///< the path of the page
    bool operator==(const TConversionJob&) const = default;
};

/// Appends the jobs for one batch line to ConversionJobs. A line holding "*" or "?" is a pattern:
/// its folder part is taken literally, its name part is matched against the folder's entries
/// (fnmatch: case-sensitive, a leading dot matches like any character), regular files only
/// (following symbolic links), in name order, each source an absolute path (or, where that
/// path would be longer than PATH_MAX, the path as the pattern names it). Any other line naming
/// a regular file gives one job with the line as written. Each target is the source with the
/// extension "." + htmlExtension, moved into destinationDir when that is not empty. Lines that
/// name nothing give no job. Returns "" or, for a pattern whose folder exists but cannot be read
/// (it gives no job either), the error naming the folder: "Unable to read FOLDER: reason".
std::string AddConversionJobs(const std::string& line, const std::string& htmlExtension,
                              const std::string& destinationDir,
                              std::vector<TConversionJob>& ConversionJobs);

/// One name for every spelling of a file's path. An existing file is known by its device and
/// inode, so links and other spellings of its path meet; a missing one by its resolved folder and
/// its name, after following a dangling link to the name it points to.
class TFileIdentities {
public:
    std::string Key(const std::string& path);

private:
    const std::string& ResolvedFolder(const std::string& folder);
    std::unordered_map<std::string, std::string> folders_;
};

/// A job left out because an earlier job of the batch writes its page.
struct TDroppedJob {
    TConversionJob Later;   ///< the job left out
    TConversionJob Earlier; ///< the job that writes the page
    /// Both convert one source file (under any spelling): nothing is lost by leaving it out.
    bool SameSource = false;
};

/// Leaves one job for each page: a job whose page an earlier job of the batch writes would
/// replace that page, so it is taken out of ConversionJobs. Pages are told apart by file identity
/// (TFileIdentities), so a symbolic link to another job's page is that page. Returns the jobs
/// taken out, in batch order, each with the earlier job that keeps the page.
std::vector<TDroppedJob> DropJobsOfTheSamePage(std::vector<TConversionJob>& ConversionJobs);

} // namespace kavro
