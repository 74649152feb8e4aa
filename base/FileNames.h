// File-name helpers: name parts, extensions, files and folders, and the program's own folder.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kavro {

/// The name part of a path: everything after its last "/" ("\" and ":" are ordinary characters
/// of a name).
std::string ExtractFileName(std::string_view path);

/// The path with its extension replaced by `extension` (which carries its dot, ".html"). The
/// extension is the text from the last "." of the name part to the end; a name part without a
/// dot gets `extension` appended.
std::string ChangeFileExt(std::string_view path, std::string_view extension);

/// The text with a "/" appended unless it already ends in one.
std::string IncludeTrailingSlash(std::string_view path);

/// The folder of the running executable (/proc/self/exe resolved), ending in "/".
/// Throws EInOutError when it cannot be found.
std::string ProgramDir();

/// The language file that `name` (a file name under jazyky/, or an absolute path) stands for.
std::string LanguageFilePath(const std::string& programDir, const std::string& name);

/// A regular file exists at `path` (following symbolic links).
bool RegularFileExists(const std::string& path);

/// A directory exists at `path` (following symbolic links; a relative path is taken from the
/// current directory).
bool DirectoryExists(const std::string& path);

/// The names of the regular files (symbolic links followed) in `folder` ("" is the current
/// directory, otherwise it ends in "/") that match `pattern` (fnmatch: case-sensitive, a leading
/// dot matches like any character), in name order. A folder that does not exist has none; when it
/// exists but cannot be read (wholly or in part), `error`, if given, is set to the reason (errno),
/// else to 0.
std::vector<std::string> ListMatchingFiles(const std::string& folder, const std::string& pattern,
                                           int* error = nullptr);

} // namespace kavro
