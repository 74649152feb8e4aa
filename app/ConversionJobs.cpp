#include "ConversionJobs.h"

#include "base/FileNames.h"
#include "base/FileReplacement.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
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
            // A path the system cannot open (a current folder deeper than PATH_MAX) stays as the
            // pattern names it, relative to the current folder.
            std::string source = AbsolutePath(folder + name);
            if (source.size() >= PATH_MAX) source = folder + name;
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

std::string TFileIdentities::Key(const std::string& path) {
    struct stat st {};
    std::string key;
    if (::stat(path.c_str(), &st) == 0) {
        key.append(1, 'i').append(std::to_string(st.st_dev));
        key.append(1, ':').append(std::to_string(st.st_ino));
        return key;
    }
    // A missing file may be a dangling link: it stands for the file it would create.
    const std::string followed = FollowLinks(path);
    const auto slash = followed.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : followed.substr(0, slash + 1);
    key.append(1, 'p').append(ResolvedFolder(folder)).append(1, '/');
    key.append(followed, slash == std::string::npos ? 0 : slash + 1);
    return key;
}

const std::string& TFileIdentities::ResolvedFolder(const std::string& folder) {
    auto [it, added] = folders_.try_emplace(folder);
    if (added) {
        // A folder that does not exist (its pages cannot be written) is taken as spelled, made
        // absolute and normal.
        char* resolved = ::realpath(folder.c_str(), nullptr);
        std::error_code ec;
        it->second = resolved != nullptr
                         ? std::string(resolved)
                         : std::filesystem::absolute(folder, ec).lexically_normal().string();
        std::free(resolved);
    }
    return it->second;
}

std::vector<TDroppedJob> DropJobsOfTheSamePage(std::vector<TConversionJob>& ConversionJobs) {
    TFileIdentities identities;
    std::unordered_map<std::string, std::size_t> writerOfPage; // page key -> index of its job
    std::vector<std::string> sourceKeys;
    std::vector<TConversionJob> kept;
    std::vector<TDroppedJob> dropped;
    for (TConversionJob& job : ConversionJobs) {
        const auto [at, added] =
            writerOfPage.try_emplace(identities.Key(job.TargetFile), kept.size());
        std::string source = identities.Key(job.SourceFile);
        if (added) {
            sourceKeys.push_back(std::move(source));
            kept.push_back(std::move(job));
        } else {
            const bool sameSource = sourceKeys[at->second] == source;
            dropped.push_back({std::move(job), kept[at->second], sameSource});
        }
    }
    ConversionJobs = std::move(kept);
    return dropped;
}

} // namespace kavro
