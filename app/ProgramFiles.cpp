/*
 * Computes the program's paths and prepares the folders a user's own files go to. FindProgramFiles
 * starts from the all-in-one layout of ProgramFilesIn and, when the marker is present, redirects
 * the settings and user data to folders built from the variables it is given. PrepareUserFiles
 * then works on that result: it creates the folders, fills the styles by way of a temporary
 * folder, and switches DataDir only once the user's styles folder exists.
 */
#include "ProgramFiles.h"

#include "base/Errors.h"
#include "base/FileNames.h"

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kavro {
namespace {

// Keeps unset (no value) apart from set but empty (an empty string).
std::optional<std::string> Variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

// An XDG base folder: the variable when it holds an absolute path, otherwise home + fallback.
std::string BaseFolder(const std::optional<std::string>& variable, const std::string& home,
                       const char* fallback) {
    if (variable && variable->starts_with('/')) return IncludeTrailingSlash(*variable);
    return IncludeTrailingSlash(home) + fallback;
}

// Makes `folder` and its missing parents; new folders are the user's alone.
bool MakeFolders(const std::string& folder) {
    // The search starts at 1 to pass over the root "/". For "/a/b/c" the loop makes "/a" and
    // "/a/b", and the call after it makes the whole path.
    for (std::size_t cut = folder.find('/', 1); cut != std::string::npos;
         cut = folder.find('/', cut + 1)) {
        const std::string part = folder.substr(0, cut);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
    // EEXIST is also what mkdir gives for a plain file of that name, so the result is checked.
    return DirectoryExists(folder);
}

// Returns true only when all bytes were read, written and flushed to disk. The target must not
// exist yet (O_EXCL); a partly written one is left for the caller to remove.
bool CopyFile(const std::string& from, const std::string& to) {
    const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    bool ok = out >= 0;
    std::vector<char> buffer(65536);
    while (ok) {
        const ssize_t n = read(in, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // Zero bytes is the end of the file and a success; a negative count is a read error.
            ok = n == 0;
            break;
        }
        // write may take fewer bytes than asked, so the rest is offered again from `done`.
        for (ssize_t done = 0; ok && done < n;) {
            const ssize_t w = write(out, buffer.data() + done, static_cast<std::size_t>(n - done));
            if (w < 0 && errno == EINTR) continue;
            ok = w > 0;
            done += w;
        }
    }
    if (out >= 0) ok = fsync(out) == 0 && close(out) == 0 && ok;
    close(in);
    return ok;
}

// Removes a folder of plain files that this process made.
void RemoveFolder(const std::string& folder) {
    if (DIR* dir = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") unlink((folder + "/" + name).c_str());
        }
        closedir(dir);
    }
    // Succeeds only on an empty folder, so a subfolder or a file that could not be unlinked keeps
    // it in place.
    rmdir(folder.c_str());
}

// Copies the plain files of `shipped` into a new folder beside `target` and moves it into place.
// Another program that filled `target` meanwhile wins; its folder is kept.
bool FillStylesFolder(const std::string& shipped, const std::string& target) {
    // Standing beside the target keeps both names in one parent folder, which the final rename
    // relies on. mkdtemp replaces the X characters in this string, so `work` then holds the real
    // name.
    std::string work = target + ".new-XXXXXX";
    if (mkdtemp(work.data()) == nullptr) return false;
    bool ok = true;
    if (DIR* dir = opendir(shipped.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name == "." || name == ".." || !RegularFileExists(shipped + name)) continue;
            if (!CopyFile(shipped + name, work + "/" + name)) {
                ok = false;
                break;
            }
        }
        closedir(dir);
    }
    // mkdtemp gives the folder mode 0700, so it is opened to 0755 before the move. The rename
    // fails if the target has been filled meanwhile; the copy is then removed, yet the function
    // still returns true because the target exists.
    ok = ok && chmod(work.c_str(), 0755) == 0 && rename(work.c_str(), target.c_str()) == 0;
    if (!ok) RemoveFolder(work);
    return DirectoryExists(target);
}

} // namespace

UserFolderVariables ProcessUserFolderVariables() {
    UserFolderVariables variables;
    variables.Home = Variable("HOME");
    if (!variables.Home || variables.Home->empty()) {
        const passwd* entry = getpwuid(getuid());
        if (entry != nullptr && entry->pw_dir != nullptr && *entry->pw_dir != '\0')
            variables.Home = entry->pw_dir;
    }
    variables.XdgConfigHome = Variable("XDG_CONFIG_HOME");
    variables.XdgDataHome = Variable("XDG_DATA_HOME");
    return variables;
}

std::string ProgramFiles::LanguageFile(const std::string& name) const {
    if (name.starts_with('/')) return name;
    return LanguageDir + name;
}

ProgramFiles ProgramFilesIn(const std::string& programDir) {
    ProgramFiles files;
    files.ProgramDir = IncludeTrailingSlash(programDir);
    files.SettingsDir = files.ProgramDir;
    files.DataDir = files.ProgramDir;
    files.LanguageDir = files.ProgramDir + "jazyky/";
    files.TemplateFile = files.LanguageDir + "kavro25.lnd";
    files.HelpFile = files.ProgramDir + "kavro.chm";
    return files;
}

ProgramFiles FindProgramFiles(const std::string& programDir, const UserFolderVariables& variables) {
    ProgramFiles files = ProgramFilesIn(programDir);
    if (!RegularFileExists(files.ProgramDir + InstalledMarker)) return files;
    // The home folder is needed unless both variables hold absolute paths. One alone is not
    // enough, as the other folder would still come from its default.
    const bool needHome = !(variables.XdgConfigHome && variables.XdgConfigHome->starts_with('/') &&
                            variables.XdgDataHome && variables.XdgDataHome->starts_with('/'));
    if (needHome && !(variables.Home && variables.Home->starts_with('/')))
        throw EInOutError("Unable to find the home folder for the user's settings");
    const std::string home = variables.Home.value_or("");
    files.PerUser = true;
    // With home /home/user and no variable set this is /home/user/.config/kavro/.
    files.SettingsDir = BaseFolder(variables.XdgConfigHome, home, ".config/") + "kavro/";
    files.UserDataDir = BaseFolder(variables.XdgDataHome, home, ".local/share/") + "kavro/";
    // Until the user's styles folder exists, DataDir stays the program folder and styles are read
    // from there.
    if (DirectoryExists(files.UserDataDir + "styles")) files.DataDir = files.UserDataDir;
    return files;
}

void PrepareUserFiles(ProgramFiles& files) {
    if (!files.PerUser) return;
    // The final "/" is cut off; MakeFolders adds the last folder itself. A failure here does not
    // stop the styles from being prepared.
    MakeFolders(files.SettingsDir.substr(0, files.SettingsDir.size() - 1));
    const std::string styles = files.UserDataDir + "styles";
    // An existing styles folder is never refilled, so the user's changes and deletions in it stay.
    if (!DirectoryExists(styles) &&
        !(MakeFolders(files.UserDataDir.substr(0, files.UserDataDir.size() - 1)) &&
          FillStylesFolder(files.ProgramDir + "styles/", styles)))
        return;
    files.DataDir = files.UserDataDir;
}

} // namespace kavro
