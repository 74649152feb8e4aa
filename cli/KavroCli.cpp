#include "KavroCli.h"

#include "ErrorTexts.h"
#include "TerminalText.h"
#include "app/CommandLine.h"
#include "app/ConversionJobs.h"
#include "app/ParallelBatch.h"
#include "app/Session.h"
#include "app/SourceChoice.h"
#include "base/Errors.h"
#include "base/FileNames.h"
#include "base/Text.h"
#include "engine/Engine.h"
#include "grammar/GrammarLanguages.h"
#include "i18n/ListMessage.h"
#include "i18n/Messages.h"
#include "i18n/QorTranslator.h"
#include "markup/HtmlStyle.h"
#include "settings/Settings.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <iomanip>
#include <map>
#include <mutex>
#include <sstream>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace kavro::cli {
namespace {

// ---- Ctrl+C and the signals that end a process -------------------------------------------------

std::atomic<bool> Interrupted{false};
std::atomic<int> InterruptSignal{0}; ///< the first signal that cancelled
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "the signal handler needs lock-free flags");

extern "C" void OnInterrupt(int signal) {
    int none = 0;
    InterruptSignal.compare_exchange_strong(none, signal);
    Interrupted.store(true);
}

// The signals that cancel as Ctrl+C does: the page in work is removed, and the exit status is
// 128 + the signal's number.
constexpr int CancellingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// While it lives, the first of the cancelling signals sets Interrupted; a second one of the same
// kind ends the process the usual way. A read, a write or an open that waits (for a pipe, a
// terminal, a fifo) is interrupted by it rather than taken up again, so that the conversion stops
// there too.
class InterruptHandler {
public:
    InterruptHandler() {
        Interrupted.store(false);
        InterruptSignal.store(0);
        struct sigaction action {};
        action.sa_handler = OnInterrupt;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND;
        for (std::size_t i = 0; i < std::size(CancellingSignals); ++i) {
            installed_[i] = sigaction(CancellingSignals[i], &action, &old_[i]) == 0;
            // A signal the caller ignores stays ignored: a shell that starts us in the background
            // wants Ctrl+C to pass us by, and nohup wants the hang-up to.
            if (installed_[i] && old_[i].sa_handler == SIG_IGN) {
                sigaction(CancellingSignals[i], &old_[i], nullptr);
                installed_[i] = false;
            }
        }
    }
    ~InterruptHandler() {
        for (std::size_t i = 0; i < std::size(CancellingSignals); ++i)
            if (installed_[i]) sigaction(CancellingSignals[i], &old_[i], nullptr);
    }
    InterruptHandler(const InterruptHandler&) = delete;
    InterruptHandler& operator=(const InterruptHandler&) = delete;

    // The exit status of a cancelled run: 128 + the signal that cancelled it.
    static int CancelledStatus() {
        const int signal = InterruptSignal.load();
        return signal != 0 ? 128 + signal : ExitCancelled;
    }

private:
    struct sigaction old_[std::size(CancellingSignals)]{};
    bool installed_[std::size(CancellingSignals)] = {};
};

// ---- Messages -----------------------------------------------------------------------------------

// Translated messages, in the terminal's encoding.
class Messages {
public:
    Messages(Session& session, const std::string& codeset)
        : session_(session), encoding_(codeset) {}

    // The translation of a Czech text; a text that the language file lacks stays Czech.
    std::string Translate(const std::string& text) { return session_.Translate(text); }

    std::string Text(Msg id) { return encoding_.FromCp1250(Translate(MessageText(id))); }
    std::string Text(Msg id, char directive, std::string_view argument) {
        return FormatMessageArg(Text(id), directive, argument);
    }
    std::string FromCp1250(std::string_view text) { return encoding_.FromCp1250(text); }
    // An error of the libraries, said in the interface language where its form is known.
    std::string Error(std::string_view english) {
        return TranslateError(english, [this](Msg id) { return Text(id); });
    }

private:
    Session& session_;
    TerminalEncoding encoding_;
};

constexpr const char* HelpOption = "-HELP";

// Every message starts with the program's name, as its peers' messages do.
constexpr std::string_view MessagePrefix = "kavro-cli: ";

// One message line on the error stream.
void Say(std::ostream& err, std::string_view line) {
    err << MessagePrefix << line << '\n';
}

// The names joined by ", ", in the terminal's encoding.
std::string NameList(Messages& messages, const std::vector<std::string>& names) {
    std::string list;
    for (const std::string& name : names)
        list.append(list.empty() ? "" : ", ").append(name);
    return messages.FromCp1250(list);
}

// The style names of the styles folder in use.
std::vector<std::string> StyleNames(const ProgramFiles& files) {
    return ListStyles(files.DataDir, "").Names;
}

// The language files of jazyky/, in name order.
std::vector<std::string> LanguageFileNames(const ProgramFiles& files) {
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(files.LanguageDir, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code typeError;
        if (name.ends_with(".lng") && it->is_regular_file(typeError)) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

void PrintUsage(Messages& messages, const ProgramFiles& files, std::ostream& out) {
    out << messages.Text(Msg::CliUsage) << '\n';
    for (const Msg form :
         {Msg::CliUsageSingle, Msg::CliUsageToOutput, Msg::CliUsageBatch, Msg::CliUsagePipe})
        out << "  " << messages.Text(form) << '\n';
    out << messages.Text(Msg::CliOptions) << '\n';
    const struct {
        const char* name;
        Msg description;
    } options[] = {
        {"-READONLY", Msg::CliOptReadOnly},
        {"-MOREFILES", Msg::CliOptMoreFiles},
        {"-DIR:...", Msg::CliOptDir},
        {"-STYLE:...", Msg::CliOptStyle},
        {"-LANGUAGE:...", Msg::CliOptLanguage},
        {"-SYNTAX:...", Msg::CliOptSyntax},
        {"-FORMAT:...", Msg::CliOptFormat},
        {"-METHOD:...", Msg::CliOptMethod},
        {"-ENCODING:...", Msg::CliOptEncoding},
        {"-JOBS:...", Msg::CliOptJobs},
        {"-QUIET", Msg::CliOptQuiet},
        {"-PRINTRULES", Msg::CliOptPrintRules},
        {"--line-numbers", Msg::CliOptLineNumbers},
        {"--tab-width=N", Msg::CliOptTabWidth},
        {"--fragment", Msg::CliOptFragment},
        {"--sheet", Msg::CliOptSheet},
        {HelpOption, Msg::CliOptHelp},
        {"-VERSION", Msg::CliOptVersion},
    };
    for (const auto& option : options)
        out << "  " << std::left << std::setw(15) << option.name
            << messages.Text(option.description) << '\n';
    out << messages.Text(Msg::CliLongForms) << '\n'
        << messages.Text(Msg::CliPipeIsText) << '\n'
        << messages.Text(Msg::CliGrammarLanguages) << '\n'
        << messages.Text(Msg::CliStylesPresent, 's', NameList(messages, StyleNames(files))) << '\n';
}

// The grammar languages, one a line: the name -SYNTAX takes, the language's own name, its file
// name patterns.
void PrintLanguages(std::ostream& out) {
    std::size_t width = 0;
    for (const GrammarLanguage& language : GrammarLanguages())
        width = std::max(width, language.Name.size());
    for (const GrammarLanguage& language : GrammarLanguages())
        out << std::left << std::setw(static_cast<int>(width + 2)) << language.Name << std::setw(14)
            << language.Title << language.Patterns << '\n';
}

// The grammar languages' names, for the message of a bad -SYNTAX value.
std::string GrammarNames() {
    std::string names;
    for (const GrammarLanguage& language : GrammarLanguages())
        names.append(names.empty() ? "" : ", ").append(language.Name);
    return names;
}

// ---- Options of kavro-cli -----------------------------------------------------------------------

struct OwnOptions {
    std::optional<TSourceLanguage> Syntax;
    std::string Grammar; ///< SYNTAX named a grammar language: its name
    std::optional<bool> UseXhtml;
    std::optional<std::uint8_t> Method;
    std::optional<TSourceEncoding> Encoding;
    std::optional<unsigned> Jobs;
    std::optional<bool> LineNumbers;
    std::optional<unsigned> TabWidth;
    std::optional<bool> Fragment;
    std::string SheetArgument;  ///< the SHEET option as written; empty: pages are converted
    std::string MethodArgument; ///< the METHOD option as written
    bool Help = false;
    bool Version = false;
    bool ListLanguages = false; ///< --list-languages
    bool Quiet = false;         ///< -q: nothing is said on success
    std::optional<bool> PrintRules;
};

struct UsageError {
    Msg Message;
    std::string Argument;
    std::string Detail = {}; ///< a further line, in the terminal's encoding; may be empty
};

constexpr unsigned MaxJobs = 1024;

CommandLineRules OwnRules() {
    CommandLineRules rules;
    rules.Flags = {"HELP",         "VERSION",  "QUIET", "PRINTRULES",
                   "LINE-NUMBERS", "FRAGMENT", "SHEET", "-LIST-LANGUAGES"};
    rules.ValueOptions = {"SYNTAX", "FORMAT", "METHOD", "ENCODING", "JOBS", "TAB-WIDTH"};
    rules.DashIsFile = true;
    rules.DoubleDashEndsOptions = true;
    return rules;
}

// The arguments with the GNU long forms as the options they stand for, and how the user wrote
// each option that was rewritten, for the messages that name it.
struct ShortForms {
    std::vector<std::string> Arguments;
    std::map<std::string, std::string> Written; ///< an option as rewritten -> as written
    std::string MissingValue;                   ///< a long option with no value after it
    // The option as the user wrote it.
    const std::string& AsWritten(const std::string& argument) const {
        const auto it = Written.find(argument);
        return it != Written.end() ? it->second : argument;
    }
};

// "--style=Dark" and "--style Dark" are "-STYLE:Dark", "--readonly" is "-READONLY". Arguments
// after "--" stay as they are.
ShortForms WithShortForms(const std::vector<std::string>& arguments) {
    static constexpr std::string_view valued[] = {
        "STYLE", "LANGUAGE", "DIR", "SYNTAX", "FORMAT", "METHOD", "ENCODING", "JOBS", "TAB-WIDTH"};
    static constexpr std::string_view flags[] = {"MOREFILES",    "READONLY", "QUIET",
                                                 "LINE-NUMBERS", "FRAGMENT", "SHEET"};
    ShortForms forms;
    bool ended = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& arg = arguments[i];
        ended = ended || arg == "--";
        std::string form = arg;
        std::string written = arg;
        if (!ended && arg.starts_with("--")) {
            const std::string text = UpperAscii(std::string_view(arg).substr(2));
            for (const std::string_view name : valued) {
                // Appended piece by piece: g++ 12 takes the chain of + for an overlapping copy.
                if (text.size() > name.size() && text.starts_with(name) && text[name.size()] == '=')
                    form.assign(1, '-').append(name).append(1, ':').append(arg, name.size() + 3);
                if (text != name) continue;
                if (i + 1 == arguments.size()) {
                    if (forms.MissingValue.empty()) forms.MissingValue = arg;
                    continue;
                }
                const std::string& value = arguments[++i];
                form.assign(1, '-').append(name).append(1, ':').append(value);
                written.append(1, ' ').append(value);
            }
            for (const std::string_view name : flags)
                if (text == name) form.assign(1, '-').append(name);
            if (text == "PRINT-RULES") form = "-PRINTRULES";
        }
        if (form != written) forms.Written.emplace(form, written);
        forms.Arguments.push_back(std::move(form));
    }
    return forms;
}

template <typename T>
std::optional<T> Lookup(std::initializer_list<std::pair<const char*, T>> table,
                        std::string_view value) {
    for (const auto& [name, result] : table)
        if (SameTextAscii(name, value)) return result;
    return std::nullopt;
}

std::optional<TSourceLanguage> SyntaxValue(std::string_view value) {
    if (const auto n = ParseInteger(value)) {
        if (*n >= slAutodetect && *n <= slText) return static_cast<TSourceLanguage>(*n);
        return std::nullopt;
    }
    return Lookup<TSourceLanguage>({{"auto", slAutodetect},
                                    {"asm", slAssembler},
                                    {"cpp", slCpp},
                                    {"java", slJava},
                                    {"js", slJavaScript},
                                    {"pascal", slPascal},
                                    {"vbs", slVBScript},
                                    {"vb", slVisualBasic},
                                    {"text", slText}},
                                   value);
}

// Reads the options the shell's rules left, the values that name nothing, a third file, and "-"
// where it cannot stand.
std::optional<UsageError> ReadOwnOptions(const CommandLine& cmd, const ProgramFiles& files,
                                         Messages& messages, OwnOptions& own) {
    for (const std::string& arg : cmd.OtherOptions) {
        const std::string text = UpperAscii(std::string_view(arg).substr(1));
        const auto value = [&](std::string_view name) {
            return arg.size() > name.size() + 2 ? arg.substr(name.size() + 2) : std::string();
        };
        bool valid = true;
        std::string validValues; // what the option takes, for the message of a bad value
        if (text == "HELP" || text == "-HELP" || text == "H") {
            own.Help = true;
        } else if (text == "VERSION" || text == "-VERSION") {
            own.Version = true;
        } else if (text == "QUIET" || text == "-QUIET" || text == "Q") {
            own.Quiet = true;
        } else if (text == "-LIST-LANGUAGES") {
            own.ListLanguages = true;
        } else if (text == "PRINTRULES") {
            own.PrintRules = true;
        } else if (text == "LINE-NUMBERS") {
            own.LineNumbers = true;
        } else if (text == "FRAGMENT") {
            own.Fragment = true;
        } else if (text == "SHEET") {
            own.SheetArgument = arg;
        } else if (text.starts_with("TAB-WIDTH")) {
            const auto n = ParseInteger(value("TAB-WIDTH"));
            valid = n && *n >= 1 && static_cast<unsigned>(*n) <= MaxTabWidth;
            if (valid) own.TabWidth = static_cast<unsigned>(*n);
            validValues = "1-" + std::to_string(MaxTabWidth);
        } else if (text.starts_with("SYNTAX")) {
            own.Syntax = SyntaxValue(value("SYNTAX"));
            own.Grammar.clear();
            if (!own.Syntax) {
                // A grammar language by its name; the language argument is then not read.
                if (const GrammarLanguage* grammar = FindGrammarLanguage(value("SYNTAX"))) {
                    own.Grammar = grammar->Name;
                    own.Syntax = slAutodetect;
                }
            }
            valid = own.Syntax.has_value();
            validValues = "auto, asm, cpp, java, js, pascal, vbs, vb, text, 0-8, " +
                          std::string(GrammarNames());
        } else if (text.starts_with("FORMAT")) {
            own.UseXhtml = Lookup<bool>({{"html", false}, {"xhtml", true}}, value("FORMAT"));
            valid = own.UseXhtml.has_value();
            validValues = "html, xhtml";
        } else if (text.starts_with("METHOD")) {
            own.MethodArgument = arg;
            own.Method = Lookup<std::uint8_t>(
                {{"tags", hmHtmlTags}, {"style", hmCssStyle}, {"class", hmCssClass}},
                value("METHOD"));
            valid = own.Method.has_value();
            validValues = "tags, style, class";
        } else if (text.starts_with("ENCODING")) {
            own.Encoding = Lookup<TSourceEncoding>({{"auto", seAuto},
                                                    {"cp1250", seWindows1250},
                                                    {"windows-1250", seWindows1250},
                                                    {"utf8", seUtf8},
                                                    {"utf-8", seUtf8}},
                                                   value("ENCODING"));
            valid = own.Encoding.has_value();
            validValues = "auto, cp1250, windows-1250, utf8, utf-8";
        } else if (text.starts_with("JOBS")) {
            const auto n = ParseInteger(value("JOBS"));
            valid = n && *n >= 1 && static_cast<unsigned>(*n) <= MaxJobs;
            if (valid) own.Jobs = static_cast<unsigned>(*n);
            if (!valid)
                return UsageError{Msg::CliBadValue, arg,
                                  messages.Text(Msg::CliJobsRange, 'd', std::to_string(MaxJobs))};
        } else {
            return UsageError{Msg::CliUnknownOption, arg};
        }
        if (!valid)
            return UsageError{Msg::CliBadValue, arg,
                              messages.Text(Msg::CliValidValues, 's', validValues)};
    }
    for (const std::string& arg : cmd.DroppedValues) {
        const std::string text = UpperAscii(std::string_view(arg).substr(1));
        // The value behind "-NAME" and its separator; "-STYLE" alone has none.
        const auto value = [&arg](std::size_t nameLength) {
            return arg.substr(std::min(arg.size(), nameLength + 2));
        };
        // Pages would land beside their sources instead, over files of the same names there.
        if (text.starts_with("DIR")) {
            const std::string folder = value(3);
            if (folder.empty()) return UsageError{Msg::CliMissingValue, arg};
            struct stat st {};
            const bool present = ::stat(folder.c_str(), &st) == 0;
            return UsageError{present ? Msg::CliNotAFolder : Msg::CliNoSuchFolder, folder};
        }
        if (text.starts_with("STYLE")) {
            const std::string style = value(5);
            std::string present =
                messages.Text(Msg::CliStylesPresent, 's', NameList(messages, StyleNames(files)));
            if (style.empty()) return UsageError{Msg::CliMissingValue, arg, std::move(present)};
            return UsageError{Msg::CliNoSuchStyle, style, std::move(present)};
        }
        if (text.starts_with("LANGUAGE")) {
            const std::string language = value(8);
            std::string present = messages.Text(Msg::CliLanguagesPresent, 's',
                                                NameList(messages, LanguageFileNames(files)));
            if (language.empty()) return UsageError{Msg::CliMissingValue, arg, std::move(present)};
            return UsageError{Msg::CliNoSuchLanguage, language, std::move(present)};
        }
    }
    // A third file would replace the target, and a shell-expanded *.cpp would drop files.
    if (!cmd.MoreFilesMode && !cmd.ExtraFiles.empty())
        return UsageError{Msg::CliTooManyFiles, cmd.ExtraFiles.front()};
    // "-" is the single conversion's source, or its target: the page on standard output.
    const bool dashMisplaced =
        cmd.MoreFilesMode
            ? std::find(cmd.BatchLines.begin(), cmd.BatchLines.end(), "-") != cmd.BatchLines.end()
            : cmd.SourceFile == "-" && !cmd.TargetFile.empty() && cmd.TargetFile != "-";
    if (dashMisplaced) return UsageError{Msg::CliBadValue, "-"};
    return std::nullopt;
}

// ---- Progress -----------------------------------------------------------------------------------

// The file count and the current name on one terminal line, redrawn at most ten times a second.
class Progress {
public:
    Progress(std::ostream& err, bool shown, std::size_t total)
        : err_(err), shown_(shown), total_(total) {}
    ~Progress() { Clear(); }
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    void Show(std::size_t index, const std::string& path) {
        if (!shown_) return;
        const auto now = std::chrono::steady_clock::now();
        if (drawn_ && now - last_ < std::chrono::milliseconds(100)) return;
        last_ = now;
        std::string name = EscapeControls(ExtractFileName(path));
        if (name.size() > 60) {
            std::size_t cut = 60; // escapes are ASCII: the cut only needs to spare UTF-8
            while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
                --cut;
            name = name.substr(0, cut) + "...";
        }
        err_ << "\r\x1b[K[" << index + 1 << '/' << total_ << "] " << name << std::flush;
        drawn_ = true;
    }
    void Clear() {
        if (!drawn_) return;
        err_ << "\r\x1b[K" << std::flush;
        drawn_ = false;
    }

private:
    std::ostream& err_;
    bool shown_;
    std::size_t total_;
    bool drawn_ = false;
    std::chrono::steady_clock::time_point last_;
};

// ---- Conversions --------------------------------------------------------------------------------

struct Conversion {
    ConversionContext Context;
    TSourceLanguage Language = slAutodetect;
    std::string HtmlExtension;
};

// The error of one file in the interface language, naming the source it happened to unless the
// error names it already; a style value that does not convert names its style file and key.
void ReportError(std::ostream& err, Messages& messages, std::string_view error, bool convertError,
                 const std::string& source) {
    std::string line = messages.Error(error);
    if (!convertError && !ErrorNamesFile(error, source))
        line.append(" (").append(EscapeControls(source)).append(1, ')');
    Say(err, line);
}
void ReportError(std::ostream& err, Messages& messages, const std::exception& e,
                 const std::string& source) {
    ReportError(err, messages, e.what(), dynamic_cast<const EConvertError*>(&e) != nullptr, source);
}

// Whether `path` names the file of descriptor `fd`.
bool NamesFileOf(const std::string& path, int fd) {
    struct stat named {};
    struct stat open {};
    return ::stat(path.c_str(), &named) == 0 && ::fstat(fd, &open) == 0 &&
           named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

// The exit status of a command that ended so; a batch that wrote no page has failed, though each
// file said why it gave none.
int ExitStatusOf(const CommandOutcome& outcome, CommandEnd end) {
    switch (end) {
    case CommandEnd::Failed: return ExitError;
    case CommandEnd::LanguageNotDetected: return ExitNotRecognised;
    case CommandEnd::Cancelled: return ExitCancelled;
    case CommandEnd::Converted: break;
    }
    return outcome.Batch && outcome.Count == 0 ? ExitError : ExitConverted;
}

// The one final message of a conversion command on the error stream: a single file whose language
// was not recognised is named, and success is said only when `saySuccess` (a batch that wrote no
// page says its count all the same). Returns the exit status.
int FinalMessage(Session& session, const CommandOutcome& outcome, Messages& messages,
                 const std::string& source, bool saySuccess, std::ostream& err) {
    const kavro::FinalMessage final = session.FinalMessageFor(outcome);
    const int status = ExitStatusOf(outcome, final.End);
    if (final.End == CommandEnd::LanguageNotDetected)
        Say(err, messages.Text(Msg::CliNotRecognised, 's', EscapeControls(source)));
    else if (final.End != CommandEnd::Converted || saySuccess || status != ExitConverted)
        Say(err, messages.FromCp1250(final.Text));
    return status;
}

// What a single file's conversion came to.
CommandOutcome SingleOutcome(const ConversionContext& ctx, ConversionOutcome outcome, bool failed) {
    CommandOutcome result;
    result.Failed = failed;
    result.LanguageNotDetected = outcome == ConversionOutcome::LanguageNotDetected;
    result.Cancelled = ctx.Cancelled();
    result.Count = !failed && outcome == ConversionOutcome::Converted ? 1 : 0;
    return result;
}

// A file's page on standard output ("kavro-cli file -"), titled and detected by the file's name.
ConversionOutcome ConvertToOutput(const ConversionContext& ctx, ConversionWorkspace& work,
                                  const std::string& source, int outputFd,
                                  TSourceLanguage language) {
    int fd = -1;
    // A fifo's open waits for its writer, until a cancel interrupts it.
    while ((fd = ::open(source.c_str(), O_RDONLY | O_CLOEXEC)) < 0 && errno == EINTR)
        if (ctx.Cancelled()) return ConversionOutcome::Cancelled;
    if (fd < 0)
        throw EInOutError("Unable to open " + source + ": " +
                          std::system_category().message(errno));
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode))
        throw EInOutError("Unable to open " + source + ": " +
                          std::system_category().message(EISDIR));
    return ConvertDescriptors(ctx, work, fd, outputFd, source, language);
}

int ConvertSingle(Session& session, const Conversion& conversion, bool quiet,
                  const Environment& env, Messages& messages, std::ostream& out,
                  std::ostream& err) {
    const CommandLine& cmd = session.Options();
    const ConversionContext& ctx = conversion.Context;
    ConversionWorkspace work;
    const std::string& source = cmd.SourceFile;
    const std::string target = cmd.TargetFile.empty()
                                   ? ChangeFileExt(source, "." + conversion.HtmlExtension)
                                   : cmd.TargetFile;
    // A page written to standard output (/dev/stdout) comes after what was written there.
    if (NamesFileOf(target, env.OutputFd)) out.flush();
    bool failed = false;
    ConversionOutcome outcome = ConversionOutcome::Converted;
    try {
        if (target == "-") {
            out.flush();
            outcome = ConvertToOutput(ctx, work, source, env.OutputFd, conversion.Language);
        } else {
            outcome = ConvertFile(ctx, work, source, target, conversion.Language);
        }
    } catch (const std::exception& e) {
        ReportError(err, messages, e, source);
        failed = true;
    }
    // The page on standard output says itself that it was written.
    return FinalMessage(session, SingleOutcome(ctx, outcome, failed), messages, source,
                        !quiet && target != "-", err);
}

// The style sheet alone: to standard output, or into the one file named ("-" is standard output
// too), which it replaces only when it is a style sheet.
int WriteSheet(const CommandLine& cmd, const Conversion& conversion, const Environment& env,
               Messages& messages, std::ostream& out, std::ostream& err) {
    const ConversionContext& ctx = conversion.Context;
    const std::string& target = cmd.SourceFile;
    try {
        const std::string sheet = StyleSheetOf(ctx);
        if (target.empty() || target == "-") {
            out << sheet;
            if (!out.flush()) throw EInOutError("Unable to write to the standard output");
            return ExitConverted;
        }
        if (NamesFileOf(target, env.OutputFd)) out.flush();
        WriteStyleSheet(ctx, target, sheet);
    } catch (const std::exception& e) {
        Say(err, messages.Error(e.what()));
        return ExitError;
    }
    return ExitConverted;
}

// Standard input to standard output. The page holds the output stream, so every message goes to
// the error stream.
int ConvertPipe(Session& session, const Conversion& conversion, const Environment& env,
                Messages& messages, std::ostream& out, std::ostream& err) {
    const ConversionContext& ctx = conversion.Context;
    ConversionWorkspace work;
    const TSourceLanguage language =
        conversion.Language == slAutodetect ? slText : conversion.Language;
    out.flush();
    bool failed = false;
    ConversionOutcome outcome = ConversionOutcome::Converted;
    try {
        outcome = ConvertDescriptors(ctx, work, env.InputFd, env.OutputFd, "stdin", language);
    } catch (const std::exception& e) {
        ReportError(err, messages, e, "-");
        failed = true;
    }
    return FinalMessage(session, SingleOutcome(ctx, outcome, failed), messages, "-", false, err);
}

// Leaves one job for each page. A job whose page an earlier job writes is dropped: the same
// source again quietly, another source with a report. Returns whether one was reported.
bool ReportJobsOfTheSamePage(std::vector<TConversionJob>& jobs, Messages& messages,
                             std::ostream& err) {
    bool reported = false;
    for (const TDroppedJob& dropped : DropJobsOfTheSamePage(jobs)) {
        if (dropped.SameSource) continue;
        // Named as the desktop program names it: the earlier source, then the one left out.
        Say(err,
            messages.Text(Msg::SamePageWrittenBy, 's', EscapeControls(dropped.Earlier.SourceFile)) +
                " (" + EscapeControls(dropped.Later.SourceFile) + ")");
        reported = true;
    }
    return reported;
}

// Why a batch line that names a file (no wildcard, not empty) gave no job: the file does not
// exist, is no regular file, or cannot be examined. Nothing for a pattern or an empty line.
std::optional<std::string> MissedFile(const std::string& line, Messages& messages) {
    if (line.empty() || line.find_first_of("*?") != std::string::npos) return std::nullopt;
    struct stat st {};
    const std::string name = EscapeControls(line);
    if (::stat(line.c_str(), &st) == 0) return messages.Text(Msg::CliNotAFile, 's', name);
    if (errno == ENOENT || errno == ENOTDIR) return messages.Text(Msg::CliNoSuchFile, 's', name);
    return messages.Error("Unable to open " + line + ": " + std::system_category().message(errno));
}

int ConvertBatch(Session& session, const Conversion& conversion, unsigned workers, bool quiet,
                 const Environment& env, Messages& messages, std::ostream& err) {
    const CommandLine& cmd = session.Options();
    std::vector<TConversionJob> jobs;
    bool unreadable = false;
    for (const std::string& line : cmd.BatchLines) {
        const std::size_t before = jobs.size();
        const std::string error =
            AddConversionJobs(line, conversion.HtmlExtension, cmd.DestinationDir, jobs);
        if (!error.empty()) {
            Say(err, messages.Error(error)); // it names the folder
            unreadable = true;
        } else if (jobs.size() == before) {
            // A pattern that matches nothing is said; a file the user named is missed.
            const std::optional<std::string> missed = MissedFile(line, messages);
            Say(err, missed ? *missed
                            : messages.Text(Msg::CliNothingMatches, 's', EscapeControls(line)));
            unreadable = unreadable || missed.has_value();
        }
    }
    bool failed = ReportJobsOfTheSamePage(jobs, messages, err) || unreadable;

    std::size_t count = 0;
    {
        Progress progress(err, env.ProgressOnTerminal, jobs.size());
        RunJobs(
            jobs, workers,
            [&]() -> JobRunner {
                return [&ctx = conversion.Context, work = std::make_shared<ConversionWorkspace>(),
                        language = conversion.Language](const TConversionJob& job) {
                    JobOutcome outcome;
                    try {
                        outcome.LanguageNotDetected =
                            ConvertFile(ctx, *work, job.SourceFile, job.TargetFile, language) ==
                            ConversionOutcome::LanguageNotDetected;
                    } catch (const std::exception& e) {
                        // Said on this batch's thread, which alone translates.
                        outcome.Failed = true;
                        outcome.ErrorMessage = e.what();
                        outcome.ConvertError = dynamic_cast<const EConvertError*>(&e) != nullptr;
                    }
                    return outcome;
                };
            },
            [&](std::size_t i) { progress.Show(i, jobs[i].SourceFile); },
            [&](std::size_t i, const JobOutcome& outcome) {
                if (outcome.Failed) {
                    progress.Clear();
                    ReportError(err, messages, outcome.ErrorMessage, outcome.ConvertError,
                                jobs[i].SourceFile);
                    failed = true;
                } else if (outcome.LanguageNotDetected) {
                    progress.Clear();
                    Say(err, messages.Text(Msg::CliNotRecognised, 's',
                                           EscapeControls(jobs[i].SourceFile)));
                } else {
                    ++count;
                }
            });
    }
    CommandOutcome outcome;
    outcome.Batch = true;
    outcome.Failed = failed;
    outcome.Cancelled = conversion.Context.Cancelled();
    outcome.Count = static_cast<long long>(count);
    return FinalMessage(session, outcome, messages, {}, !quiet, err);
}

const char* Get(const std::optional<std::string>& variable) {
    return variable ? variable->c_str() : nullptr;
}

std::optional<std::string> Variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

// ---- Start-up -----------------------------------------------------------------------------------

ConversionChoices ChoicesOf(const OwnOptions& own) {
    return {own.Method, own.UseXhtml, own.Encoding, own.PrintRules};
}

Conversion SetUpConversion(const Session& session, const OwnOptions& own) {
    Conversion conversion;
    conversion.Context = session.NewContext(ChoicesOf(own));
    // The page options over the settings'.
    ConversionContext& ctx = conversion.Context;
    ctx.Options.LineNumbers = own.LineNumbers.value_or(ctx.Options.LineNumbers);
    ctx.Options.Fragment = own.Fragment.value_or(ctx.Options.Fragment);
    ctx.TabWidth = own.TabWidth.value_or(ctx.TabWidth);
    // Without -SYNTAX: the language the desktop program's chooser keeps, a grammar too.
    const SourceChoice stored = SettingsSourceChoice(session.Settings(), GrammarLanguages());
    conversion.Language = own.Syntax.value_or(stored.Language);
    conversion.Context.Grammar = own.Syntax ? own.Grammar : stored.Grammar;
    conversion.HtmlExtension = session.Settings().HtmlExtension;
    return conversion;
}

} // namespace

SessionStart SessionStartFor(const std::vector<std::string>& arguments, const Environment& env) {
    SessionStart start;
    start.ProgramDir = env.ProgramDir;
    start.UserFolders = env.UserFolders;
    start.Arguments = WithShortForms(arguments).Arguments;
    start.Rules = OwnRules();
    start.LocaleIsCzechOrSlovak =
        LocaleIsCzechOrSlovak(Get(env.LcAll), Get(env.LcMessages), Get(env.Lang));
    return start;
}

Environment ProcessEnvironment() {
    Environment env;
    env.ProgramDir = ProgramDir();
    env.UserFolders = ProcessUserFolderVariables();
    env.Codeset = LocaleCodeset();
    env.LcAll = Variable("LC_ALL");
    env.LcMessages = Variable("LC_MESSAGES");
    env.Lang = Variable("LANG");
    env.ProgressOnTerminal = isatty(STDERR_FILENO) == 1;
    env.HardwareThreads = std::max(1u, std::thread::hardware_concurrency());
    return env;
}

int run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
        const Environment& env) {
    // Said in English until the translator has its texts.
    std::optional<Messages> messages;
    try {
        // Start-up as the desktop program's, without windows. Nothing is written, so the user's
        // files are found but not made.
        const ShortForms forms = WithShortForms(arguments);
        Session session(SessionShell::Terminal, env.ConversionCancelled);
        const StartUpReport report = session.Start(SessionStartFor(arguments, env));
        const ProgramFiles& files = session.Files();
        const CommandLine& cmd = session.Options();
        // A bad number in the template or the language file is reported, and kavro-cli goes on
        // with the texts it has.
        messages.emplace(session, env.Codeset);
        for (const std::string* error : {&report.TemplateError, &report.LanguageFileError})
            if (!error->empty()) Say(err, messages->Error(*error));
        session.RefreshTexts();
        // An unreadable settings file is no error: the defaults apply, and the user is told.
        if (!report.SettingsError.empty())
            Say(err, messages->Text(Msg::SettingsUnreadable, 's',
                                    messages->Error(report.SettingsError)));

        OwnOptions own;
        std::optional<UsageError> error;
        if (!forms.MissingValue.empty())
            error = UsageError{Msg::CliMissingValue, forms.MissingValue};
        if (!error) error = ReadOwnOptions(cmd, files, *messages, own);
        // The tags method's elements are not XHTML 1.0 Strict.
        if (!error && RefusesXhtmlWithTags(session.Settings(), ChoicesOf(own)))
            error = UsageError{Msg::CliXhtmlTags, own.MethodArgument};
        if (!error && !own.SheetArgument.empty() && cmd.MoreFilesMode)
            error = UsageError{Msg::CliSheetWithBatch, own.SheetArgument};
        // The sheet has one target: a second file would be passed over unsaid.
        if (!error && !own.SheetArgument.empty() && !cmd.TargetFile.empty())
            error = UsageError{Msg::CliSheetOneTarget, own.SheetArgument};
        if (error) {
            // An option is named as the user wrote it.
            const bool namesOption =
                error->Message == Msg::CliUnknownOption || error->Message == Msg::CliBadValue ||
                error->Message == Msg::CliXhtmlTags || error->Message == Msg::CliMissingValue ||
                error->Message == Msg::CliSheetWithBatch ||
                error->Message == Msg::CliSheetOneTarget;
            const std::string& argument =
                namesOption ? forms.AsWritten(error->Argument) : error->Argument;
            Say(err, messages->Text(error->Message, 's', EscapeControls(argument)));
            if (!error->Detail.empty()) Say(err, EscapeControls(error->Detail));
            Say(err, messages->Text(Msg::CliSeeHelp, 's', HelpOption));
            return ExitUsage;
        }
        if (own.Help || own.Version || own.ListLanguages) {
            if (own.Help)
                PrintUsage(*messages, files, out);
            else if (own.ListLanguages)
                PrintLanguages(out);
            else
                out << messages->FromCp1250(session.Texts().ApplicationTitle) << ' '
                    << ProgramVersion << '\n';
            // Help or a version that could not be written is no success.
            if (out.flush()) return ExitConverted;
            Say(err, messages->Text(Msg::CliOutputUnwritable));
            return ExitError;
        }
        if (!own.SheetArgument.empty())
            return WriteSheet(cmd, SetUpConversion(session, own), env, *messages, out, err);
        if (!cmd.FilesOnCommandLine) {
            Say(err, messages->Text(Msg::CliNoSource));
            Say(err, messages->Text(Msg::CliSeeHelp, 's', HelpOption));
            return ExitUsage;
        }

        Conversion conversion = SetUpConversion(session, own);
        // A partner the pages go without is said once, from whichever worker meets it first.
        struct Told {
            std::mutex Mutex;
            std::vector<DarkPartnerProblem> Problems;
        };
        const auto told = std::make_shared<Told>();
        conversion.Context.DarkPartnerUnused = [told, &messages,
                                                &err](const DarkPartnerProblem& p) {
            const std::lock_guard lock(told->Mutex);
            if (std::find(told->Problems.begin(), told->Problems.end(), p) != told->Problems.end())
                return;
            told->Problems.push_back(p);
            Say(err,
                p.Error.empty()
                    ? messages->Text(Msg::DarkPartnerMissing, 's',
                                     EscapeControls(messages->FromCp1250(p.PartnerName)))
                    : messages->Text(Msg::DarkPartnerUnreadable, 's', messages->Error(p.Error)));
        };
        if (cmd.MoreFilesMode)
            return ConvertBatch(session, conversion, own.Jobs.value_or(env.HardwareThreads),
                                own.Quiet, env, *messages, err);
        if (cmd.SourceFile == "-")
            return ConvertPipe(session, conversion, env, *messages, out, err);
        return ConvertSingle(session, conversion, own.Quiet, env, *messages, out, err);
    } catch (const std::exception& e) {
        Say(err, messages ? messages->Error(e.what()) : EscapeControls(e.what()));
        return ExitError;
    }
}

int run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    const InterruptHandler interrupt;
    Environment env;
    try {
        env = ProcessEnvironment();
    } catch (const std::exception& e) {
        Say(err, EscapeControls(e.what()));
        return ExitError;
    }
    env.ConversionCancelled = &Interrupted;
    int status = run(arguments, out, err, env);
    if (status == ExitCancelled) status = InterruptHandler::CancelledStatus();
    // Anything else that could not be written to standard output is no success either.
    if (!out.flush() && status == ExitConverted) {
        Say(err, "Unable to write to the standard output");
        return ExitError;
    }
    return status;
}

} // namespace kavro::cli
