#include "ProgramFiles.h"

#include "FileNames.h"

namespace kavro {

std::string ProgramFiles::LanguageFile(const std::string& name) const {
    if (name.starts_with('/')) return name;
    return LanguageDir + name;
}

ProgramFiles ProgramFilesIn(const std::string& programDir) {
    ProgramFiles files;
    files.ProgramDir = IncludeTrailingSlash(programDir);
    files.SettingsDir = files.ProgramDir;
    files.LanguageDir = files.ProgramDir + "jazyky/";
    files.TemplateFile = files.LanguageDir + "kavro25.lnd";
    files.HelpFile = files.ProgramDir + "kavro.chm";
    return files;
}

} // namespace kavro
