/*
 * Turns the argument list into a CommandLine in one pass from left to right. ParseCommandLine
 * decides whether an argument is an option or a file and hands it to TakeOption or TakeFile, which
 * both write into the same record. That record also carries MoreFilesMode, so position matters:
 * files before the flag fill the source and target, files after it become batch lines. A LANGUAGE,
 * STYLE or DIR value that names nothing existing is recorded, not raised as an error.
 */
#include "CommandLine.h"

#include "base/FileNames.h"
#include "base/Text.h"
#include "markup/HtmlStyle.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace kavro {
namespace {

// The value behind "-NAME" and one separator character: the counts 10, 7 and 5 of LANGUAGE,
// STYLE and DIR.
std::string ValueAfter(const std::string& argument, std::string_view name) {
    const std::size_t skip = name.size() + 2;
    return argument.size() > skip ? argument.substr(skip) : std::string();
}

bool Contains(const std::vector<std::string>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// A "/" argument is an option only in its exact forms; any other is a path.
bool IsSlashOption(std::string_view text, const CommandLineRules& rules) {
    if (text == "READONLY" || text == "MOREFILES" || Contains(rules.Flags, text)) return true;
    const auto valued = [&](std::string_view name) {
        // The size test must come first, because the separator is read just behind the name.
        // "DIR:/TMP" passes; "DIR/A.PAS", from the path /dir/a.pas, has "/" there and stays a
        // path.
        return text.size() > name.size() && text.starts_with(name) &&
               (text[name.size()] == ':' || text[name.size()] == '=');
    };
    if (valued("LANGUAGE") || valued("STYLE") || valued("DIR")) return true;
    return std::any_of(rules.ValueOptions.begin(), rules.ValueOptions.end(),
                       [&](const std::string& name) { return valued(name); });
}

// With files a, b and c outside MOREFILES, SourceFile is a, TargetFile goes from b to c, and
// ExtraFiles holds c.
void TakeFile(CommandLine& cmd, const std::string& argument) {
    cmd.FilesOnCommandLine = true;
    if (cmd.MoreFilesMode)
        cmd.BatchLines.push_back(argument);
    else if (cmd.SourceFile.empty())
        cmd.SourceFile = argument;
    else if (cmd.TargetFile.empty())
        cmd.TargetFile = argument;
    else
        cmd.ExtraFiles.push_back(cmd.TargetFile = argument);
}

void TakeOption(CommandLine& cmd, const std::string& argument, const ProgramFiles& files) {
    // Upper case serves only to recognise the word; values are cut from `argument` itself and keep
    // their letter case.
    const std::string text = UpperAscii(std::string_view(argument).substr(1));
    if (text == "READONLY") {
        cmd.ReadOnlyMode = true;
    } else if (text == "MOREFILES") {
        cmd.MoreFilesMode = true;
    } else if (text.starts_with("LANGUAGE")) {
        std::string value = ValueAfter(argument, "LANGUAGE");
        // LANGUAGE:abc looks for abc.lng, and the completed name is what gets stored.
        if (value.find('.') == std::string::npos) value += ".lng";
        if (RegularFileExists(files.LanguageFile(value)))
            cmd.LanguageOverride = value;
        else
            cmd.DroppedValues.push_back(argument);
    } else if (text.starts_with("STYLE")) {
        // The value is typed as file names are (UTF-8); the style name is the program's text.
        std::optional<std::string> name = FileNameToStyleName(ValueAfter(argument, "STYLE"));
        // Either lookup can leave `name` empty, and both cases end in DroppedValues.
        if (name) name = FindStyleName(files.DataDir, *name);
        if (name)
            cmd.StyleOverride = *name;
        else
            cmd.DroppedValues.push_back(argument);
    } else if (text.starts_with("DIR")) {
        std::string value = ValueAfter(argument, "DIR");
        if (DirectoryExists(value))
            cmd.DestinationDir = value;
        else
            cmd.DroppedValues.push_back(argument);
    } else {
        cmd.OtherOptions.push_back(argument);
    }
}

} // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments, const ProgramFiles& files,
                             const CommandLineRules& rules) {
    CommandLine cmd;
    bool optionsEnded = false;
    for (const std::string& argument : arguments) {
        if (argument.empty()) continue;
        // Only the first "--" is swallowed; a second one fails this test and is taken as a file.
        if (rules.DoubleDashEndsOptions && argument == "--" && !optionsEnded) {
            optionsEnded = true;
            continue;
        }
        const bool option =
            !optionsEnded &&
            ((argument[0] == '-' && !(rules.DashIsFile && argument == "-")) ||
             (argument[0] == '/' && IsSlashOption(UpperAscii(argument.substr(1)), rules)));
        if (option)
            TakeOption(cmd, argument, files);
        else
            TakeFile(cmd, argument);
    }
    return cmd;
}

CommandLine ParseCommandLine(const std::vector<std::string>& arguments,
                             const std::string& programDir, const CommandLineRules& rules) {
    return ParseCommandLine(arguments, ProgramFilesIn(programDir), rules);
}

} // namespace kavro
