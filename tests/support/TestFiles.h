// Files for tests: a temporary folder removed at the end, whole-file reads and writes, folder
// listings, and a scoped change of the current directory.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace kavro::testing {

/// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kavro-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    /// The folder, without a trailing "/".
    const std::string& Path() const { return path_; }
    /// The folder with a trailing "/", as a program folder is given.
    std::string Dir() const { return path_ + "/"; }
    /// The folder and `name` joined by "/".
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

    /// Writes `content` (bytes as they are) into the file `name` below the folder, making folders.
    std::string Write(const std::string& name, const std::string& content = "") const;

private:
    std::string path_;
};

/// A whole file as bytes; throws when it cannot be read.
inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// Writes the bytes, making folders; throws when it cannot.
inline void WriteFile(const std::string& path, const std::string& contents) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << contents;
    if (!out) throw std::runtime_error("cannot write " + path);
}

inline std::string TempDir::Write(const std::string& name, const std::string& content) const {
    const std::string path = *this / name;
    WriteFile(path, content);
    return path;
}

/// The names in a folder, sorted, one a line.
inline std::string ListFolder(const std::string& path) {
    std::vector<std::string> all;
    for (const auto& entry : std::filesystem::directory_iterator(path))
        all.push_back(entry.path().filename().string());
    std::sort(all.begin(), all.end());
    std::string names;
    for (const auto& name : all)
        names += name + "\n";
    return names;
}

/// Every regular file of a folder with its bytes and every link with where it points, sorted by
/// name, one a line ("name: bytes", "name: -> target"): a file left behind shows, and so does a
/// link replaced by a file.
inline std::string FolderContents(const std::string& path) {
    std::map<std::string, std::string> all;
    for (const auto& entry : std::filesystem::directory_iterator(path)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_symlink())
            all[name] = "-> " + std::filesystem::read_symlink(entry.path()).string();
        else if (entry.is_regular_file())
            all[name] = ReadFile(entry.path().string());
    }
    std::string listing;
    for (const auto& [name, what] : all)
        listing += name + ": " + what + "\n";
    return listing;
}

/// Switches the current directory for the lifetime of the object.
class CurrentDir {
public:
    explicit CurrentDir(const std::string& path) : old_(std::filesystem::current_path()) {
        std::filesystem::current_path(path);
    }
    ~CurrentDir() {
        std::error_code ec;
        std::filesystem::current_path(old_, ec);
    }
    CurrentDir(const CurrentDir&) = delete;
    CurrentDir& operator=(const CurrentDir&) = delete;

private:
    std::filesystem::path old_;
};

} // namespace kavro::testing
