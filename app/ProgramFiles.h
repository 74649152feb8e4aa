// Where the program's files are: the one place that computes the paths of the settings file, the
// style folder, the language folder and the help file.
//
// A program folder the user owns (a portable copy, the build tree) holds everything: kavro.ini,
// styles/, jazyky/ and kavro.chm beside the executables. A program folder installed by the system
// holds the marker file InstalledMarker; then the files the program writes are the user's own, in
// the XDG folders: kavro.ini in $XDG_CONFIG_HOME/kavro/ and the styles in
// $XDG_DATA_HOME/kavro/styles/, filled from the shipped styles the first time it is missing.
// Language files and the help file are always read from the program folder.
#pragma once

#include <optional>
#include <string>

namespace kavro {

/// The file whose presence in the program folder makes the user's files per-user.
inline constexpr const char* InstalledMarker = "kavro.installed";

/// The paths of the program's files. Every folder ends in "/".
struct ProgramFiles {
    std::string ProgramDir;   ///< the folder of the running executable
    std::string SettingsDir;  ///< holds kavro.ini: what the settings file functions take
    std::string DataDir;      ///< holds styles/: what the style file functions take
    std::string LanguageDir;  ///< the language files and the template
    std::string TemplateFile; ///< the language template kavro25.lnd
    std::string HelpFile;     ///< the compiled help file kavro.chm
    bool PerUser = false;     ///< the program folder is the system's (it holds InstalledMarker)
    std::string UserDataDir;  ///< with PerUser: the user's own folder for styles/

    /// SettingsDir + "kavro.ini".
    std::string SettingsFile() const { return SettingsDir + "kavro.ini"; }
    /// DataDir + "styles/".
    std::string StylesDir() const { return DataDir + "styles/"; }
    /// The language file `name` stands for: a name under LanguageDir, or an absolute path.
    std::string LanguageFile(const std::string& name) const;

    bool operator==(const ProgramFiles&) const = default;
};

/// The files of a program whose executable lies in `programDir` (ending in "/"): everything in
/// that folder, as the build tree and a program folder of the user's own have them.
ProgramFiles ProgramFilesIn(const std::string& programDir);

/// The variables the per-user folders come from; unset: none.
struct UserFolderVariables {
    std::optional<std::string> Home, XdgConfigHome, XdgDataHome;
};

/// This process's variables; an unset or empty HOME is taken from the user's password entry.
UserFolderVariables ProcessUserFolderVariables();

/// The files for `programDir`; writes nothing. For an installed program folder the settings
/// folder is the user's, and so is the styles folder once it exists (until then the shipped one,
/// which holds the same styles). An XDG variable that is unset, empty or not an absolute path
/// gives its default below the home folder. Throws EInOutError when an installed program has no
/// home folder to keep the user's files in.
ProgramFiles FindProgramFiles(const std::string& programDir, const UserFolderVariables& variables);

/// For a program that writes its files (not in read-only mode): creates the per-user settings
/// folder and, when the user has no styles folder yet, fills one with copies of the shipped styles
/// (built aside and moved into place whole, so a failed copy leaves no half-filled folder) and
/// makes it the one in use. Nothing for a program folder the user owns. A folder that cannot be
/// made is no error here: the styles stay the shipped ones, and saving reports the failure.
void PrepareUserFiles(ProgramFiles& files);

} // namespace kavro
