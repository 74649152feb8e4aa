// Files for tests: a temporary folder removed at the end, and whole-file reads and writes.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace kavro::test {

/// A fresh folder under the system's temporary folder; Path() ends in "/".
class TempDir {
public:
    // mkdtemp creates the folder and overwrites the six X's in place, so the pattern must be a
    // writable string that ends in them. The "/" is added only afterwards.
    TempDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "kavro-test-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern + "/";
    }
    // The error_code overload reports a failed removal without throwing, since an exception
    // leaving a destructor would end the program.
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    // A copy would remove the same folder a second time, while the other object may still be using
    // it.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return path_; }
    // No separator is added, because path_ already ends in "/".
    std::string operator/(const std::string& name) const { return path_ + name; }

private:
    std::string path_;
};

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteFile(const std::string& path, const std::string& contents) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << contents;
    if (!out) throw std::runtime_error("cannot write " + path);
}

/// The names in a folder, sorted.
inline std::string ListFolder(const std::string& path) {
    std::string names;
    std::vector<std::string> all;
    for (const auto& entry : std::filesystem::directory_iterator(path))
        all.push_back(entry.path().filename().string());
    // directory_iterator gives entries in no fixed order, so sorting is what makes the result
    // comparable with a literal.
    std::sort(all.begin(), all.end());
    for (const auto& name : all)
        names += name + "\n";
    return names;
}

} // namespace kavro::test
