#include "ConversionJobs.h"

#include "FileNames.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace kavro {
namespace {

// The path made absolute against the current directory; "." segments and repeated "/" are
// dropped, ".." is kept (it may pass through a symbolic link).
std::string AbsolutePath(const std::string& path) {
    std::string full = path;
    if (!full.starts_with('/')) {
        std::error_code ec;
        full = std::filesystem::current_path(ec).string() + "/" + path;
    }
    std::string out;
    std::size_t pos = 0;
    while (pos <= full.size()) {
        std::size_t next = full.find('/', pos);
        if (next == std::string::npos) next = full.size();
        const std::string_view segment(full.data() + pos, next - pos);
        if (!segment.empty() && segment != ".") {
            out += '/';
            out += segment;
        }
        pos = next + 1;
    }
    return out.empty() ? "/" : out;
}

} // namespace

std::string AddConversionJobs(const std::string& line, const std::string& htmlExtension,
                              const std::string& destinationDir,
                              std::vector<TConversionJob>& ConversionJobs) {
    std::string error;
    const std::size_t first = ConversionJobs.size();
    const std::string extension = "." + htmlExtension;
    if (line.find_first_of("*?") != std::string::npos) {
        // The folder is what stands before the last "/"; "\" and ":" are ordinary characters of
        // Linux names and stay in the pattern. The root folder stays "/".
        const auto slash = line.rfind('/');
        std::string folder = slash == std::string::npos ? "" : line.substr(0, slash + 1);
        const std::string pattern = line.substr(folder.size());
        while (folder.size() > 1 && folder.ends_with("//"))
            folder.pop_back();
        int unreadable = 0;
        for (const std::string& name : ListMatchingFiles(folder, pattern, &unreadable)) {
            const std::string source = AbsolutePath(folder + name);
            ConversionJobs.push_back({source, ChangeFileExt(source, extension)});
        }
        if (unreadable != 0)
            error = "Unable to read " + (folder.empty() ? std::string(".") : folder) + ": " +
                    std::system_category().message(unreadable);
    } else if (RegularFileExists(line)) {
        ConversionJobs.push_back({line, ChangeFileExt(line, extension)});
    }
    if (destinationDir.empty()) return error;
    for (std::size_t i = first; i < ConversionJobs.size(); ++i) {
        TConversionJob& job = ConversionJobs[i];
        job.TargetFile = IncludeTrailingSlash(destinationDir) + ExtractFileName(job.TargetFile);
    }
    return error;
}

} // namespace kavro
