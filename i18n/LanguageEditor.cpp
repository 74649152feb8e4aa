// The language editor hand-off. programs.ini belongs to the editor: this program reads it and
// appends its own line, and never creates, rewrites or truncates it.
#include "LanguageEditor.h"

#include "base/Errors.h"
#include "base/FileNames.h"
#include "base/IniFile.h"
#include "base/Text.h"
#include "base/Types.h"
#include "base/WholeFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace kavro {
namespace {

[[noreturn]] void ThrowOpenError(const std::string& path, int error) {
    if (error == ENOENT) throw EInOutError("File not found: " + path);
    throw EInOutError("Unable to read " + path + ": " + std::strerror(error));
}

/// The name part of a path: the text after its last "/".
std::string_view NamePart(std::string_view path) {
    const std::size_t cut = path.rfind('/');
    return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

std::string ProgramListPath(const std::string& editorDir) {
    return IncludeTrailingSlash(editorDir) + EditorProgramListName;
}

std::string ReadWhole(const std::string& path) {
    std::string content;
    if (const int error = ReadFileContents(path, content); error != 0) ThrowOpenError(path, error);
    return content;
}

/// The template file name that a line of the list names: the text from the second character
/// after its first "=" (from the second character when it has none), without leading spaces, up
/// to its first ";", and of that the name part.
std::string_view RegisteredTemplateName(std::string_view line) {
    const std::size_t eq = line.find('=');
    const std::size_t cut = eq == std::string_view::npos ? 1 : eq + 2;
    std::string_view rest = cut < line.size() ? line.substr(cut) : std::string_view();
    while (!rest.empty() && rest.front() == ' ')
        rest.remove_prefix(1);
    if (const std::size_t semicolon = rest.find(';'); semicolon != std::string_view::npos)
        rest = rest.substr(0, semicolon);
    return NamePart(rest);
}

} // namespace

std::string GetEditorPath(EditorRegistration& registration) {
    if (!registration.Exists()) return {};
    std::string folder = registration.Path();
    if (!RegularFileExists(IncludeTrailingSlash(folder) + EditorExecutableName)) {
        registration.Remove();
        return {};
    }
    return folder;
}

bool IsTemplateRegistered(EditorRegistration& registration, const std::string& templatePath) {
    const std::string folder = GetEditorPath(registration);
    if (folder.empty()) return false;
    const std::string wanted = UpperAscii(NamePart(templatePath));
    const std::string content = ReadWhole(ProgramListPath(folder));

    std::size_t start = 0;
    while (start < content.size()) {
        std::size_t end = content.find('\n', start);
        if (end == std::string::npos) end = content.size();
        std::string_view line(content.data() + start, end - start);
        if (line.ends_with('\r')) line.remove_suffix(1);
        start = end + 1;
        if (line.empty()) continue;
        if (UpperAscii(RegisteredTemplateName(line)) == wanted) return true;
    }
    return false;
}

void RegisterTemplate(EditorRegistration& registration, const std::string& caption,
                      const std::string& templatePath, const std::string& programPath) {
    const std::string folder = GetEditorPath(registration);
    if (folder.empty()) return;
    const std::string path = ProgramListPath(folder);
    const int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) throw EInOutError("File not found: " + path);
        throw EInOutError(UnableToWriteMessage(path, errno));
    }

    std::string line;
    // A last line without its line end would otherwise be run together with ours.
    struct stat st {};
    char last = '\n';
    if (::fstat(fd, &st) == 0 && st.st_size > 0 && ::pread(fd, &last, 1, st.st_size - 1) == 1 &&
        last != '\n' && last != '\r')
        line = "\r\n";
    line += caption + " = " + templatePath + ";" + programPath + "\r\n";

    std::string_view rest = line;
    while (!rest.empty()) {
        const ssize_t n = ::write(fd, rest.data(), rest.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int error = n < 0 ? errno : EIO;
            ::close(fd);
            throw EInOutError(UnableToWriteMessage(path, error));
        }
        rest.remove_prefix(static_cast<std::size_t>(n));
    }
    if (::close(fd) != 0) throw EInOutError(UnableToWriteMessage(path, errno));
}

void OpenLanguageEditor(EditorRegistration& registration, EditorHost& host,
                        const EditorRequest& request) {
    const std::string folder = GetEditorPath(registration);
    if (folder.empty()) {
        host.ShowMessage(request.EditorMissingMessage);
        return;
    }
    const std::string editor = IncludeTrailingSlash(folder) + EditorExecutableName;
    if (!IsTemplateRegistered(registration, request.TemplateFile))
        RegisterTemplate(registration, request.ApplicationTitle + " " + ProgramVersion,
                         request.TemplateFile, request.ProgramPath);
    host.StartDetached(editor, request.FileToOpen);
}

} // namespace kavro
