// The command line of the shell: options, the single conversion's two files, the batch lines.
#pragma once

#include "ProgramFiles.h"

#include <string>
#include <vector>

namespace kavro {

/// What the command line asks for.
struct CommandLine {
    bool ReadOnlyMode = false;       ///< READONLY: no settings or style file is written
    bool MoreFilesMode = false;      ///< MOREFILES: later file arguments are batch lines
    bool FilesOnCommandLine = false; ///< a file argument was given: convert at once, then end
    std::string LanguageOverride;    ///< LANGUAGE: a language file that exists
    std::string StyleOverride;       ///< STYLE: a style whose file exists, as its file spells it
    std::string DestinationDir;      ///< DIR: a directory that exists
    std::string SourceFile;          ///< the single conversion's source
    std::string TargetFile;          ///< the single conversion's target; empty: derived later
    /// File arguments after the target outside MOREFILES, each of which replaced the target.
    std::vector<std::string> ExtraFiles;
    std::vector<std::string> BatchLines; ///< file names and wildcard patterns after MOREFILES
    /// Options that none of the shell's rules takes, as written, in order.
    std::vector<std::string> OtherOptions;
    /// LANGUAGE, STYLE and DIR arguments whose value names nothing that exists, as written.
    std::vector<std::string> DroppedValues;

    bool operator==(const CommandLine&) const = default;
};

/// Options a program adds to the shell's own, and how it reads "-" alone.
struct CommandLineRules {
    /// Option words (upper case) that the "/" form also takes, exactly: "/HELP".
    std::vector<std::string> Flags;
    /// Options with a value (upper case) that the "/" form also takes when ":" or "=" follows.
    std::vector<std::string> ValueOptions;
    /// "-" alone is a file argument (standard input) instead of an option.
    bool DashIsFile = false;
    /// "--" alone ends the options: every argument after it is a file argument.
    bool DoubleDashEndsOptions = false;
};

/// Reads the arguments (without the program itself) in order; a flag takes effect for the
/// arguments after it. An argument beginning with "-" is an option; one beginning with "/" is an
/// option only as /READONLY, /MOREFILES, or /LANGUAGE, /STYLE, /DIR directly followed by ":" or
/// "=" (letters in any case), and as the forms `rules` adds; any other argument is a file.
/// LANGUAGE, STYLE and DIR keep their value only when it names a language file under jazyky/
/// (or an absolute path), a style file under styles/ (its name in any letter case), or a
/// directory; jazyky/ is the program folder's and styles/ the one in use.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments, const ProgramFiles& files,
                             const CommandLineRules& rules = {});

/// The same for a program folder that holds all the program's files.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments,
                             const std::string& programDir, const CommandLineRules& rules = {});

} // namespace kavro
