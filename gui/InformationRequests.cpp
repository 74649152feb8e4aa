/*
 * Answers help and version requests on the console, without a window or an application object. The
 * arguments are first scanned for a request; only when one is found are the folders and the locale
 * gathered and the text printed. The version needs no session, while the help starts a terminal
 * session to learn the interface language. The result is an exit status, or nothing when the
 * caller should go on to the windows.
 */
#include "InformationRequests.h"

#include "app/CommandLine.h"
#include "app/Session.h"
#include "base/Codepage.h"
#include "base/Errors.h"
#include "base/FileNames.h"
#include "base/Text.h"
#include "base/Types.h"
#include "i18n/Messages.h"
#include "i18n/QorTranslator.h"
#include "settings/Settings.h"

#include <cstdlib>
#include <iomanip>
#include <iostream>

namespace kavro::gui {

TInformationRequest InformationRequest(const std::vector<std::string>& arguments) {
    for (const std::string& argument : arguments) {
        // Arguments after "--" are not looked at: {"a.pas", "--", "--help"} gives None, while
        // {"-h", "--version"} gives Help because the scan stops at the first match.
        if (argument == "--") break;
        const std::string text = UpperAscii(argument);
        if (text == "--HELP" || text == "-HELP" || text == "/HELP" || text == "-H")
            return TInformationRequest::Help;
        if (text == "--VERSION" || text == "-VERSION" || text == "/VERSION")
            return TInformationRequest::Version;
    }
    return TInformationRequest::None;
}

int PrintInformation(TInformationRequest request, const SessionStart& start, std::ostream& out,
                     std::ostream& err) {
    if (request == TInformationRequest::Version) {
        out << "Kavro " << ProgramVersion << '\n';
        // Flushing before the status is chosen lets a failed write, such as to a full disk, end in
        // 1 instead of passing unnoticed.
        return out.flush() ? 0 : 1;
    }
    // The desktop program's own start-up without windows, which writes nothing.
    Session session(SessionShell::Terminal);
    // Must run before the first use of text() below, since the session's start settles the
    // language. Template and language file errors in the report are only printed; the help still
    // follows.
    const StartUpReport report = session.Start(start);
    for (const std::string* error : {&report.TemplateError, &report.LanguageFileError})
        if (!error->empty()) err << "kavro: " << *error << '\n';
    // A text that the language file lacks is shown in Czech.
    const auto text = [&](Msg id) {
        std::string translated;
        // A conversion error leaves `translated` empty, so that one text falls back to Czech and
        // the rest of the help still prints. Either text is Windows-1250 and is converted for the
        // UTF-8 output.
        try {
            translated = session.Translate(MessageText(id));
        } catch (const EConvertError&) {
        }
        return Cp1250ToUtf8(translated.empty() ? MessageText(id) : translated);
    };

    out << text(Msg::CliUsage) << '\n'
        << "  " << text(Msg::KavroUsageSingle) << '\n'
        << "  " << text(Msg::KavroUsageBatch) << '\n'
        << text(Msg::CliOptions) << '\n';
    const struct {
        const char* name;
        Msg description;
    } options[] = {
        {"-READONLY", Msg::CliOptReadOnly},     {"-MOREFILES", Msg::CliOptMoreFiles},
        {"-DIR:...", Msg::CliOptDir},           {"-STYLE:...", Msg::CliOptStyle},
        {"-LANGUAGE:...", Msg::CliOptLanguage}, {"-HELP", Msg::CliOptHelp},
        {"-VERSION", Msg::CliOptVersion},
    };
    // The width of 15 pads the name alone, as setw holds for one output only. The longest name,
    // "-LANGUAGE:...", has 13 characters and so keeps two blanks before its description; a name of
    // 15 or more would touch it.
    for (const auto& option : options)
        out << "  " << std::left << std::setw(15) << option.name << text(option.description)
            << '\n';
    out << text(Msg::KavroFilesConvertAndEnd) << '\n';
    return out.flush() ? 0 : 1;
}

std::optional<int> AnswerInformationRequest(int argc, char** argv) {
    // Skips the program's name; with argc 0 there is none to skip and the list is empty.
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    const TInformationRequest request = InformationRequest(arguments);
    if (request == TInformationRequest::None) return std::nullopt;
    try {
        SessionStart start;
        start.ProgramDir = ProgramDir();
        start.UserFolders = ProcessUserFolderVariables();
        start.Arguments = arguments;
        start.LocaleIsCzechOrSlovak = LocaleIsCzechOrSlovak(
            std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
        // An installed program without a home folder for the user's files answers neither.
        FindProgramFiles(start.ProgramDir, start.UserFolders);
        return PrintInformation(request, start, std::cout, std::cerr);
    } catch (const std::exception& e) {
        // A failure after a request was recognised still counts as an answer: it returns 1, not
        // nothing, so the windows do not start.
        std::cerr << "kavro: " << e.what() << '\n';
        return 1;
    }
}

} // namespace kavro::gui
