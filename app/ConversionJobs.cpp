#include "ConversionJobs.h"

#include "FileNames.h"

#include "markup/Errors.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <filesystem>
#include <fnmatch.h>
#include <memory>
#include <system_error>

namespace kavro {
namespace {

[[noreturn]] void ThrowUnreadableFolder(const std::string& folder, int error) {
    throw EInOutError("Unable to read " + (folder.empty() ? std::string(".") : folder) + ": " +
                      std::system_category().message(error));
}

// The regular files of `folder` ("" is the current directory) whose names match `pattern`,
// sorted by name. A folder that does not exist has none; one that cannot be read raises.
std::vector<std::string> MatchingFiles(const std::string& folder, const std::string& pattern) {
    std::vector<std::string> names;
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.empty() ? "." : folder.c_str()),
                                                  closedir);
    if (!dir) {
        if (errno == ENOENT || errno == ENOTDIR) return names;
        ThrowUnreadableFolder(folder, errno);
    }
    for (;;) {
        errno = 0;
        const dirent* entry = readdir(dir.get());
        if (entry == nullptr) {
            if (errno != 0) ThrowUnreadableFolder(folder, errno);
            break;
        }
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        if (fnmatch(pattern.c_str(), name.c_str(), 0) != 0) continue;
        if (RegularFileExists(folder + name)) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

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

void AddConversionJobs(const std::string& line, const std::string& htmlExtension,
                       const std::string& destinationDir,
                       std::vector<TConversionJob>& ConversionJobs) {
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
        for (const std::string& name : MatchingFiles(folder, pattern)) {
            const std::string source = AbsolutePath(folder + name);
            ConversionJobs.push_back({source, ChangeFileExt(source, extension)});
        }
    } else if (RegularFileExists(line)) {
        ConversionJobs.push_back({line, ChangeFileExt(line, extension)});
    }
    if (destinationDir.empty()) return;
    for (std::size_t i = first; i < ConversionJobs.size(); ++i) {
        TConversionJob& job = ConversionJobs[i];
        job.TargetFile = IncludeTrailingSlash(destinationDir) + ExtractFileName(job.TargetFile);
    }
}

} // namespace kavro
