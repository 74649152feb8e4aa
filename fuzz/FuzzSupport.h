// What the fuzz targets share: a program folder of their own holding the shipped styles and
// language files, and the input split into pieces.
#pragma once

#include "tests/support/TestFiles.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kavro::fuzz {

/// A temporary program folder (with a trailing "/") holding copies of styles/ and jazyky/ as
/// shipped; it lives as long as the process.
inline const std::string& ProgramFolder() {
    static const testing::TempDir folder;
    static const std::string dir = [] {
        namespace fs = std::filesystem;
        for (const char* sub : {"styles", "jazyky"})
            fs::copy(fs::path(KAVRO_SOURCE_DIR) / "data" / sub, fs::path(folder.Path()) / sub,
                     fs::copy_options::recursive);
        return folder.Dir();
    }();
    return dir;
}

/// The input as text.
inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

/// The pieces of `text` between NUL bytes.
inline std::vector<std::string> SplitAtNul(std::string_view text) {
    std::vector<std::string> pieces;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find('\0', start);
        pieces.emplace_back(text.substr(start, end - start));
        if (end == std::string_view::npos) return pieces;
        start = end + 1;
    }
}

} // namespace kavro::fuzz
