/*
 * Takes path text apart and rebuilds it, locates the program's folder and lists files by pattern.
 * The name helpers work on the text alone, while the existence checks, ProgramDir and
 * ListMatchingFiles ask the file system. Folders are joined to names by plain concatenation, so a
 * folder passed on must already end in a slash, as the result of ProgramDir does.
 */
#include "FileNames.h"

#include "base/Errors.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fnmatch.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kavro {

std::string ExtractFileName(std::string_view path) {
    const auto cut = path.rfind('/');
    return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

std::string ChangeFileExt(std::string_view path, std::string_view extension) {
    // Searching for both characters at once keeps a dot in a folder name from counting: "a.b/c"
    // stops at the slash and gets the extension appended.
    auto cut = path.find_last_of("./");
    if (cut == std::string_view::npos || path[cut] != '.') cut = path.size();
    std::string out(path.substr(0, cut));
    out += extension;
    return out;
}

std::string IncludeTrailingSlash(std::string_view path) {
    std::string out(path);
    if (out.empty() || out.back() != '/') out += '/';
    return out;
}

std::string ProgramDir() {
    std::vector<char> buffer(4096);
    for (;;) {
        const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0)
            throw EInOutError(std::string("Unable to find the program folder: ") +
                              std::strerror(errno));
        // readlink cuts a long target silently, so a completely filled buffer may hold only part
        // of the path and is retried at double size.
        if (static_cast<std::size_t>(n) < buffer.size()) {
            const std::string exe(buffer.data(), static_cast<std::size_t>(n));
            return exe.substr(0, exe.rfind('/') + 1);
        }
        buffer.resize(buffer.size() * 2);
    }
}

std::string LanguageFilePath(const std::string& programDir, const std::string& name) {
    if (name.starts_with('/')) return name;
    return programDir + "jazyky/" + name;
}

bool RegularFileExists(const std::string& path) {
    struct stat st {};
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirectoryExists(const std::string& path) {
    struct stat st {};
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::vector<std::string> ListMatchingFiles(const std::string& folder, const std::string& pattern,
                                           int* error) {
    std::vector<std::string> names;
    if (error != nullptr) *error = 0;
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.empty() ? "." : folder.c_str()),
                                                  closedir);
    if (!dir) {
        if (error != nullptr && errno != ENOENT && errno != ENOTDIR) *error = errno;
        return names;
    }
    for (;;) {
        // readdir returns null both at the end and on failure, and only errno tells them apart. It
        // is cleared on each pass because the calls below may leave a value in it.
        errno = 0;
        const dirent* entry = readdir(dir.get());
        if (entry == nullptr) {
            // Names gathered before a read failure are still sorted and returned.
            if (error != nullptr) *error = errno;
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

} // namespace kavro
