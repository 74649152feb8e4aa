// kavro-cli: the desktop program's conversions from a terminal, without windows. It reads the
// same kavro.ini, styles/ and jazyky/ as the desktop program (beside it, or the user's own for an
// installed program) and writes the same pages, but never a settings or style file.
#pragma once

#include "app/ProgramFiles.h"
#include "app/Session.h"
#include "engine/Engine.h"

#include <atomic>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace kavro::cli {

/// The exit statuses.
enum ExitStatus : int {
    ExitConverted = 0,     ///< everything was converted (or help and version were shown)
    ExitError = 1,         ///< a file could not be converted, or start-up failed
    ExitUsage = 2,         ///< the command line is wrong
    ExitNotRecognised = 3, ///< a single file's language was not recognised
    ExitCancelled = 130,   ///< Ctrl+C; SIGTERM, SIGHUP and SIGQUIT give 128 + their number
};

/// What kavro-cli takes from its process.
struct Environment {
    std::string ProgramDir;          ///< ends in "/"; jazyky/ is below it, and so are kavro.ini and
                                     ///< styles/ unless it is an installed program folder
    UserFolderVariables UserFolders; ///< where an installed program finds the user's files
    std::string Codeset = "UTF-8";   ///< the encoding messages are written in
    std::optional<std::string> LcAll, LcMessages, Lang; ///< the locale variables; unset: none
    bool ProgressOnTerminal = false; ///< a batch shows its progress on the error stream
    int InputFd = 0;                 ///< what "-" reads
    int OutputFd = 1;                ///< where the page of "-" goes
    unsigned HardwareThreads = 1;    ///< a batch's workers when -JOBS is not given
    std::atomic<bool>* ConversionCancelled = nullptr; ///< the flag that cancels; may be null
};

/// This process's environment: the executable's folder, the locale's codeset (the locale's
/// character type is set from the environment), the processors, standard error a terminal.
Environment ProcessEnvironment();

/// What kavro-cli starts its session from for `arguments` in `env`: the long options as the short
/// ones they stand for, and kavro-cli's own options beside the common ones. A session started so
/// (SessionShell::Terminal) has the settings and texts of kavro-cli's pages.
SessionStart SessionStartFor(const std::vector<std::string>& arguments, const Environment& env);

/// Runs kavro-cli with `arguments` (the program's name left out); messages go to `out` and `err`.
/// Returns the exit status.
int run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
        const Environment& env);

/// run() in this process's environment, Ctrl+C (and SIGTERM, SIGHUP, SIGQUIT) setting the cancel
/// flag while it runs and interrupting any wait for a pipe, a terminal or a fifo.
int run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

} // namespace kavro::cli
