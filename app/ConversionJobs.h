// Conversion jobs: the files one conversion command converts, and the expansion of batch lines.
#pragma once

#include <string>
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
/// (following symbolic links), in name order, each source an absolute path. Any other line naming
/// a regular file gives one job with the line as written. Each target is the source with the
/// extension "." + htmlExtension, moved into destinationDir when that is not empty. Lines that
/// name nothing give no job. Returns "" or, for a pattern whose folder exists but cannot be read
/// (it gives no job either), the error naming the folder: "Unable to read FOLDER: reason".
std::string AddConversionJobs(const std::string& line, const std::string& htmlExtension,
                              const std::string& destinationDir,
                              std::vector<TConversionJob>& ConversionJobs);

} // namespace kavro
