// Whole-file reads: the one reader of the small files the program parses whole (INI files,
// language files, the language editor's program list).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kavro {

/// Appends the whole content of the file `path` to `contents`. Returns 0, or the errno of the
/// open or read that failed, or EFBIG for a file of more than `maxSize` bytes (found by its size
/// before it is read, or by a read past it); `contents` is then as it was. Anything that is
/// neither a regular file nor a folder (a fifo, a device, a socket) has no content: 0, and nothing
/// is appended.
int ReadFileContents(const std::string& path, std::string& contents,
                     std::size_t maxSize = SIZE_MAX);

} // namespace kavro
