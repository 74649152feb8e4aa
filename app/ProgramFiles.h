// Where the program's files are: the one place that computes the paths of the settings file, the
// style folder, the language folder and the help file.
#pragma once

#include <string>

namespace kavro {

/// The paths of the program's files. Every folder ends in "/".
struct ProgramFiles {
    std::string ProgramDir; ///< the folder of the running executable
    std::string
        SettingsDir; ///< holds kavro.ini and styles/: what the settings and style files take
    std::string LanguageDir;  ///< the language files and the template
    std::string TemplateFile; ///< the language template kavro25.lnd
    std::string HelpFile;     ///< the compiled help file kavro.chm

    /// SettingsDir + "kavro.ini".
    std::string SettingsFile() const { return SettingsDir + "kavro.ini"; }
    /// SettingsDir + "styles/".
    std::string StylesDir() const { return SettingsDir + "styles/"; }
    /// The language file `name` stands for: a name under LanguageDir, or an absolute path.
    std::string LanguageFile(const std::string& name) const;
};

/// The files of a program whose executable lies in `programDir` (ending in "/"): everything in
/// that folder, as the build tree and a program folder of the user's own have them.
ProgramFiles ProgramFilesIn(const std::string& programDir);

} // namespace kavro
