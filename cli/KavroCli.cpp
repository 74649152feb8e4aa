#include "KavroCli.h"

#include "ParallelBatch.h"
#include "TerminalText.h"
#include "TranslatedTexts.h"
#include "app/CommandLine.h"
#include "app/ConversionJobs.h"
#include "app/FileNames.h"
#include "engine/Engine.h"
#include "i18n/ListMessage.h"
#include "i18n/Messages.h"
#include "i18n/QorTranslator.h"
#include "markup/Errors.h"
#include "markup/HtmlStyle.h"
#include "markup/Text.h"
#include "settings/Settings.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <iomanip>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace kavro::cli {
namespace {

// ---- Ctrl+C -------------------------------------------------------------------------------------

std::atomic<bool> Interrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler needs a lock-free flag");

extern "C" void OnInterrupt(int) {
    Interrupted.store(true);
}

// While it lives, the first Ctrl+C sets Interrupted; a second one ends the process the usual way.
// Reads interrupted by the signal go on, so the conversion stops at its next line.
class InterruptHandler {
public:
    InterruptHandler() {
        Interrupted.store(false);
        struct sigaction action {};
        action.sa_handler = OnInterrupt;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART | SA_RESETHAND;
        installed_ = sigaction(SIGINT, &action, &old_) == 0;
        // A shell that starts us in the background wants Ctrl+C to pass us by.
        if (installed_ && old_.sa_handler == SIG_IGN) sigaction(SIGINT, &old_, nullptr);
    }
    ~InterruptHandler() {
        if (installed_) sigaction(SIGINT, &old_, nullptr);
    }
    InterruptHandler(const InterruptHandler&) = delete;
    InterruptHandler& operator=(const InterruptHandler&) = delete;

private:
    struct sigaction old_ {};
    bool installed_ = false;
};

// ---- Messages -----------------------------------------------------------------------------------

// Translated messages, in the terminal's encoding.
class Messages {
public:
    Messages(TQorTranslator& translator, const std::string& codeset)
        : translator_(translator), encoding_(codeset) {}

    // The translation of a Czech text. A language file with a bad line raises its error again on
    // every request: the translations read before that line are used instead.
    std::string Translate(const std::string& text) {
        if (!faulty_) {
            try {
                return translator_.TranslateText(text);
            } catch (const EConvertError&) {
                faulty_ = true;
            }
        }
        for (const TTemplateItem& item : translator_.TemplateItems())
            if (item.Text == text) return item.Translation;
        return text;
    }

    // A message without a translation (a language file that lacks it) is shown in Czech rather
    // than as an empty line.
    std::string Text(Msg id) {
        std::string text = Translate(MessageText(id));
        if (text.empty()) text = MessageText(id);
        return encoding_.FromCp1250(text);
    }
    std::string Text(Msg id, char directive, std::string_view argument) {
        return FormatMessageArg(Text(id), directive, argument);
    }
    std::string FromCp1250(std::string_view text) { return encoding_.FromCp1250(text); }

private:
    TQorTranslator& translator_;
    TerminalEncoding encoding_;
    bool faulty_ = false;
};

constexpr const char* HelpOption = "-HELP";

void PrintUsage(Messages& messages, std::ostream& out) {
    out << messages.Text(Msg::CliUsage) << '\n';
    for (const Msg form : {Msg::CliUsageSingle, Msg::CliUsageBatch, Msg::CliUsagePipe})
        out << "  " << messages.Text(form) << '\n';
    out << messages.Text(Msg::CliOptions) << '\n';
    const struct {
        const char* name;
        Msg description;
    } options[] = {
        {"-READONLY", Msg::CliOptReadOnly},     {"-MOREFILES", Msg::CliOptMoreFiles},
        {"-DIR:...", Msg::CliOptDir},           {"-STYLE:...", Msg::CliOptStyle},
        {"-LANGUAGE:...", Msg::CliOptLanguage}, {"-SYNTAX:...", Msg::CliOptSyntax},
        {"-FORMAT:...", Msg::CliOptFormat},     {"-METHOD:...", Msg::CliOptMethod},
        {"-JOBS:...", Msg::CliOptJobs},         {HelpOption, Msg::CliOptHelp},
        {"-VERSION", Msg::CliOptVersion},
    };
    for (const auto& option : options)
        out << "  " << std::left << std::setw(15) << option.name
            << messages.Text(option.description) << '\n';
}

// ---- Options of kavro-cli -----------------------------------------------------------------------

struct OwnOptions {
    std::optional<TSourceLanguage> Syntax;
    std::optional<bool> UseXhtml;
    std::optional<std::uint8_t> Method;
    std::optional<unsigned> Jobs;
    bool Help = false;
    bool Version = false;
};

struct UsageError {
    Msg Message;
    std::string Argument;
};

constexpr unsigned MaxJobs = 1024;

CommandLineRules OwnRules() {
    CommandLineRules rules;
    rules.Flags = {"HELP", "VERSION"};
    rules.ValueOptions = {"SYNTAX", "FORMAT", "METHOD", "JOBS"};
    rules.DashIsFile = true;
    return rules;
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

// Reads the options the shell's rules left, the DIR values that name no directory, and "-"
// where it cannot stand.
std::optional<UsageError> ReadOwnOptions(const CommandLine& cmd, OwnOptions& own) {
    for (const std::string& arg : cmd.OtherOptions) {
        const std::string text = UpperAscii(std::string_view(arg).substr(1));
        const auto value = [&](std::string_view name) {
            return arg.size() > name.size() + 2 ? arg.substr(name.size() + 2) : std::string();
        };
        bool valid = true;
        if (text == "HELP" || text == "-HELP" || text == "H") {
            own.Help = true;
        } else if (text == "VERSION" || text == "-VERSION") {
            own.Version = true;
        } else if (text.starts_with("SYNTAX")) {
            own.Syntax = SyntaxValue(value("SYNTAX"));
            valid = own.Syntax.has_value();
        } else if (text.starts_with("FORMAT")) {
            own.UseXhtml = Lookup<bool>({{"html", false}, {"xhtml", true}}, value("FORMAT"));
            valid = own.UseXhtml.has_value();
        } else if (text.starts_with("METHOD")) {
            own.Method = Lookup<std::uint8_t>(
                {{"tags", hmHtmlTags}, {"style", hmCssStyle}, {"class", hmCssClass}},
                value("METHOD"));
            valid = own.Method.has_value();
        } else if (text.starts_with("JOBS")) {
            const auto n = ParseInteger(value("JOBS"));
            valid = n && *n >= 1 && static_cast<unsigned>(*n) <= MaxJobs;
            if (valid) own.Jobs = static_cast<unsigned>(*n);
        } else {
            return UsageError{Msg::CliUnknownOption, arg};
        }
        if (!valid) return UsageError{Msg::CliBadValue, arg};
    }
    // Pages would land beside their sources instead, over files of the same names there.
    for (const std::string& arg : cmd.DroppedValues)
        if (UpperAscii(std::string_view(arg).substr(1)).starts_with("DIR"))
            return UsageError{Msg::CliBadValue, arg};
    // "-" is the single conversion's source, with its page on standard output.
    const bool dashMisplaced =
        cmd.MoreFilesMode
            ? std::find(cmd.BatchLines.begin(), cmd.BatchLines.end(), "-") != cmd.BatchLines.end()
            : (cmd.TargetFile == "-" && cmd.SourceFile != "-") ||
                  (cmd.SourceFile == "-" && !cmd.TargetFile.empty() && cmd.TargetFile != "-");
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

// The error of one file: an input/output error names the source it happened to; a style value
// that does not convert names its style file and key already.
void ReportError(std::ostream& err, const std::exception& e, const std::string& source) {
    err << EscapeControls(e.what());
    if (dynamic_cast<const EConvertError*>(&e) == nullptr)
        err << " (" << EscapeControls(source) << ')';
    err << '\n';
}

// Whether `path` names the file of descriptor `fd`.
bool NamesFileOf(const std::string& path, int fd) {
    struct stat named {
    }, open{};
    return ::stat(path.c_str(), &named) == 0 && ::fstat(fd, &open) == 0 &&
           named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

// The one final message of a single conversion, the first that holds; success goes to `success`,
// everything else to the error stream. Returns the exit status.
int FinalMessage(const ConversionContext& ctx, bool failed, Messages& messages,
                 std::ostream& success, std::ostream& err) {
    if (failed) {
        err << messages.Text(Msg::ConversionErrors) << '\n';
        return ExitError;
    }
    if (ctx.LanguageNotDetected) {
        err << messages.Text(Msg::LanguageNotRecognised) << '\n';
        return ExitNotRecognised;
    }
    if (ctx.Cancelled()) {
        err << messages.Text(Msg::ConversionCancelled) << '\n';
        return ExitCancelled;
    }
    success << messages.Text(Msg::FileConverted) << '\n';
    return ExitConverted;
}

int ConvertSingle(const CommandLine& cmd, Conversion& conversion, const Environment& env,
                  Messages& messages, std::ostream& out, std::ostream& err) {
    ConversionContext& ctx = conversion.Context;
    const std::string& source = cmd.SourceFile;
    const std::string target = cmd.TargetFile.empty()
                                   ? ChangeFileExt(source, "." + conversion.HtmlExtension)
                                   : cmd.TargetFile;
    // A page written to standard output (/dev/stdout) is not followed by the message.
    const bool intoOutput = NamesFileOf(target, env.OutputFd);
    if (intoOutput) out.flush();
    bool failed = false;
    try {
        ConvertFile(ctx, source, target, conversion.Language);
    } catch (const std::exception& e) {
        ReportError(err, e, source);
        failed = true;
    }
    return FinalMessage(ctx, failed, messages, intoOutput ? err : out, err);
}

// Standard input to standard output. The page holds the output stream, so every message goes to
// the error stream.
int ConvertPipe(Conversion& conversion, const Environment& env, Messages& messages,
                std::ostream& out, std::ostream& err) {
    ConversionContext& ctx = conversion.Context;
    const TSourceLanguage language =
        conversion.Language == slAutodetect ? slText : conversion.Language;
    out.flush();
    bool failed = false;
    try {
        ConvertDescriptors(ctx, env.InputFd, env.OutputFd, "stdin", language);
    } catch (const std::exception& e) {
        ReportError(err, e, "-");
        failed = true;
    }
    return FinalMessage(ctx, failed, messages, err, err);
}

int ConvertBatch(const CommandLine& cmd, const Conversion& conversion, unsigned workers,
                 const Environment& env, Messages& messages, std::ostream& out, std::ostream& err) {
    std::vector<TConversionJob> jobs;
    bool failed = false;
    for (const std::string& line : cmd.BatchLines) {
        try {
            AddConversionJobs(line, conversion.HtmlExtension, cmd.DestinationDir, jobs);
        } catch (const EInOutError& e) {
            err << EscapeControls(e.what()) << '\n'; // it names the folder
            failed = true;
        }
    }

    std::size_t count = 0;
    {
        Progress progress(err, env.ProgressOnTerminal, jobs.size());
        RunJobs(
            jobs, workers,
            [&]() -> JobRunner {
                return [ctx = conversion.Context,
                        language = conversion.Language](const TConversionJob& job) mutable {
                    JobOutcome outcome;
                    ctx.LanguageNotDetected = false;
                    try {
                        ConvertFile(ctx, job.SourceFile, job.TargetFile, language);
                        outcome.LanguageNotDetected = ctx.LanguageNotDetected;
                    } catch (const std::exception& e) {
                        std::ostringstream message;
                        ReportError(message, e, job.SourceFile);
                        outcome.Failed = true;
                        outcome.ErrorMessage = message.str();
                    }
                    return outcome;
                };
            },
            [&](std::size_t i) { progress.Show(i, jobs[i].SourceFile); },
            [&](std::size_t, const JobOutcome& outcome) {
                if (outcome.Failed) {
                    progress.Clear();
                    err << outcome.ErrorMessage;
                    failed = true;
                } else if (!outcome.LanguageNotDetected) {
                    ++count;
                }
            });
    }
    if (failed) {
        err << messages.Text(Msg::ConversionErrors) << '\n';
        return ExitError;
    }
    if (conversion.Context.Cancelled()) {
        err << messages.Text(Msg::ConversionCancelled) << '\n';
        return ExitCancelled;
    }
    out << messages.Text(Msg::FilesConverted, 'd', std::to_string(count)) << '\n';
    return ExitConverted;
}

const char* Get(const std::optional<std::string>& variable) {
    return variable ? variable->c_str() : nullptr;
}

std::optional<std::string> Variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

} // namespace

Environment ProcessEnvironment() {
    Environment env;
    env.ProgramDir = ProgramDir();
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
    try {
        // Start-up as the desktop program's, without windows.
        const CommandLine cmd = ParseCommandLine(arguments, env.ProgramDir, OwnRules());
        // A bad number in the template or the language file is reported, and kavro-cli goes on
        // with the texts it has.
        TQorTranslator translator;
        std::vector<std::string> translatorErrors;
        const auto reading = [&](const auto& load) {
            try {
                load();
            } catch (const EConvertError& e) {
                translatorErrors.emplace_back(e.what());
            }
        };
        reading([&] { translator.LoadTemplate(env.ProgramDir + "jazyky/kavro25.lnd"); });
        TSettings settings =
            LoadSettings(env.ProgramDir,
                         LocaleIsCzechOrSlovak(Get(env.LcAll), Get(env.LcMessages), Get(env.Lang)));
        if (settings.DefaultSourceLanguage < slAutodetect ||
            settings.DefaultSourceLanguage > slText)
            settings.DefaultSourceLanguage = slAutodetect;
        if (!cmd.LanguageOverride.empty()) settings.UiLanguageFile = cmd.LanguageOverride;
        if (!cmd.StyleOverride.empty()) {
            const StyleList styles = ListStyles(env.ProgramDir, settings.StyleName);
            if (std::any_of(styles.Names.begin(), styles.Names.end(), [&](const std::string& name) {
                    return SameTextAscii(name, cmd.StyleOverride);
                }))
                settings.StyleName = cmd.StyleOverride;
        }
        std::string languageFile = LanguageFilePath(env.ProgramDir, settings.UiLanguageFile);
        if (!RegularFileExists(languageFile)) languageFile = env.ProgramDir + "jazyky/czech.lng";
        reading([&] { translator.SetLanguageFile(languageFile); });
        Messages messages(translator, env.Codeset);
        for (const std::string& error : translatorErrors)
            err << EscapeControls(error) << '\n';

        // The texts a translation run refreshes.
        const std::string applicationTitle = TranslatedApplicationTitle(translator.TemplateItems());
        auto classNames = DefaultHighlightClassNames;
        ApplyClassNameList(SplitListMessage(messages.Translate(MessageText(Msg::ClassNameList))),
                           classNames);

        OwnOptions own;
        if (const auto error = ReadOwnOptions(cmd, own)) {
            err << messages.Text(error->Message, 's', EscapeControls(error->Argument)) << '\n'
                << messages.Text(Msg::CliSeeHelp, 's', HelpOption) << '\n';
            return ExitUsage;
        }
        if (own.Help) {
            PrintUsage(messages, out);
            return ExitConverted;
        }
        if (own.Version) {
            out << messages.FromCp1250(applicationTitle) << ' ' << ProgramVersion << '\n';
            return ExitConverted;
        }
        if (!cmd.FilesOnCommandLine) {
            err << messages.Text(Msg::CliNoSource) << '\n'
                << messages.Text(Msg::CliSeeHelp, 's', HelpOption) << '\n';
            return ExitUsage;
        }

        Conversion conversion;
        ConversionContext& ctx = conversion.Context;
        ctx.ProgramDir = env.ProgramDir;
        ctx.StyleName = settings.StyleName;
        ctx.Options.HighlightMethod = own.Method.value_or(settings.HighlightMethod);
        ctx.Options.UseXhtml = own.UseXhtml.value_or(settings.UseXhtml);
        ctx.Options.HighlightClassNames = classNames;
        ctx.Options.ApplicationTitle = applicationTitle;
        ctx.ConversionCancelled = env.ConversionCancelled;
        conversion.Language =
            own.Syntax.value_or(static_cast<TSourceLanguage>(settings.DefaultSourceLanguage));
        conversion.HtmlExtension = settings.HtmlExtension;

        if (cmd.MoreFilesMode)
            return ConvertBatch(cmd, conversion, own.Jobs.value_or(env.HardwareThreads), env,
                                messages, out, err);
        if (cmd.SourceFile == "-") return ConvertPipe(conversion, env, messages, out, err);
        return ConvertSingle(cmd, conversion, env, messages, out, err);
    } catch (const std::exception& e) {
        err << EscapeControls(e.what()) << '\n';
        return ExitError;
    }
}

int run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    const InterruptHandler interrupt;
    Environment env;
    try {
        env = ProcessEnvironment();
    } catch (const std::exception& e) {
        err << e.what() << '\n';
        return ExitError;
    }
    env.ConversionCancelled = &Interrupted;
    const int status = run(arguments, out, err, env);
    // Help, a version or a message that could not be written is no success.
    if (!out.flush() && status == ExitConverted) {
        err << "Unable to write to the standard output\n";
        return ExitError;
    }
    return status;
}

} // namespace kavro::cli
