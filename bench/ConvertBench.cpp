// kavro-bench: the conversion's speed against the escaping floor of EscapeFloor.h, side by side in
// one run: in each round the two run one after the other, in turns first, and every figure is the
// median of the rounds, by the clock and by the processor time used.
//
//   kavro-bench [--rounds N] [--cli KAVRO_CLI] [--floor KAVRO_FLOOR] [--small FILE]
//               LANGUAGE=FILE ...            LANGUAGE: asm cpp java js pascal vbs vb text
//   kavro-bench --convert LANGUAGE=FILE      one conversion, for /usr/bin/time -v or valgrind
//   --xhtml                                  XHTML pages instead of HTML ones (both tables)
//   --encoding E                             the source encoding, E: auto (the default), cp1250,
//                                            utf8 (both tables)
//   --search sse2|ssse3|avx2                 the in-process conversions with these byte searches
//   --against E                              also times ConvertFile with source encoding E in the
//                                            same rounds and prints what the first one costs more,
//                                            in percent: "--against cp1250" is the cost of the
//                                            check that auto makes before it converts
//   --io                                     also times, in the same rounds, what the page's
//                                            size alone costs: the source read and the finished
//                                            page written, in the engine's block sizes, with no
//                                            work between (the bound no conversion can go below)
//
// In process: ConvertFile against the floor function, on the pages kavro-cli writes (the context
// comes from kavro-cli's own start-up in the program folder KAVRO_CLI sits in, default the build
// folder: the same class names, title and style, CSS class method).
// With --cli: kavro-cli and the floor program as processes, file to file; each page is compared
// with the in-process one, so both tables time the same page.
// With --small: one process per conversion of a small file, kavro-cli against the floor program
// (the start-up cost of a script that calls kavro-cli once per file).
//
// Pages are written to a temporary folder in $TMPDIR (default /tmp), removed at the end;
// TMPDIR=/dev/shm keeps the disk out of the figures.
#include "EscapeFloor.h"

#include "app/Session.h"
#include "cli/KavroCli.h"
#include "engine/Engine.h"
#include "engine/Scanners.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace kavro;

struct LanguageName {
    TSourceLanguage Language;
    const char* Syntax; ///< kavro-cli's -SYNTAX value
};
const std::map<std::string, LanguageName> Languages{
    {"asm", {slAssembler, "asm"}}, {"cpp", {slCpp, "cpp"}},          {"java", {slJava, "java"}},
    {"js", {slJavaScript, "js"}},  {"pascal", {slPascal, "pascal"}}, {"vbs", {slVBScript, "vbs"}},
    {"vb", {slVisualBasic, "vb"}}, {"text", {slText, "text"}}};

double Seconds(const std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

double Seconds(const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

double CpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
}

/// The clock and processor times of the rounds.
struct Samples {
    std::vector<double> Wall, Cpu;
};

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n == 0 ? 0 : n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

template <class F>
void TimeInProcess(Samples& samples, F&& f) {
    const double cpu = CpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    f();
    samples.Wall.push_back(Seconds(std::chrono::steady_clock::now() - start));
    samples.Cpu.push_back(CpuSeconds() - cpu);
}

/// Runs a program to its end; its processor time is the child's own, from wait4.
void TimeProcess(Samples& samples, const std::vector<std::string>& command) {
    std::vector<char*> argv;
    for (const std::string& arg : command)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        std::perror(argv[0]);
        std::exit(1);
    }
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    samples.Wall.push_back(Seconds(std::chrono::steady_clock::now() - start));
    samples.Cpu.push_back(Seconds(usage.ru_utime) + Seconds(usage.ru_stime));
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "kavro-bench: %s failed\n", command[0].c_str());
        std::exit(1);
    }
}

void Floor(const std::string& source, const std::string& target) {
    const int in = ::open(source.c_str(), O_RDONLY);
    const int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || !bench::CopyEscaped(in, out)) {
        std::perror("floor");
        std::exit(1);
    }
    ::close(in);
    ::close(out);
}

/// The system calls of a conversion without the conversion: the source read through in the
/// reader's chunks, and `page` (held in memory) written to a new file in the writer's blocks.
void PageInputOutput(const std::string& source, const std::string& page,
                     const std::string& target) {
    static std::vector<char> chunk(256 * 1024);
    const int in = ::open(source.c_str(), O_RDONLY);
    const int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    bool ok = in >= 0 && out >= 0;
    while (ok) {
        const ssize_t got = ::read(in, chunk.data(), chunk.size());
        ok = got >= 0;
        if (got <= 0) break;
    }
    for (std::size_t done = 0; ok && done < page.size();) {
        const ssize_t put =
            ::write(out, page.data() + done, std::min(chunk.size(), page.size() - done));
        ok = put > 0;
        done += static_cast<std::size_t>(put);
    }
    if (!ok) {
        std::perror("page input/output");
        std::exit(1);
    }
    ::close(in);
    ::close(out);
}

std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Job {
    std::string Name;
    LanguageName Language;
    std::string File;
};

Job ParseJob(const std::string& arg) {
    const auto eq = arg.find('=');
    const auto language =
        eq == std::string::npos ? Languages.end() : Languages.find(arg.substr(0, eq));
    if (language == Languages.end()) {
        std::fprintf(stderr, "kavro-bench: expected LANGUAGE=FILE, got %s\n", arg.c_str());
        std::exit(2);
    }
    return {language->first, language->second, arg.substr(eq + 1)};
}

/// Runs `a` and `b` once per round, in turns first; their samples in `sa` and `sb`.
template <class A, class B>
void SideBySide(int rounds, Samples& sa, Samples& sb, A&& a, B&& b) {
    for (int r = 0; r < rounds; ++r) {
        if (r % 2 == 0) {
            a(sa);
            b(sb);
        } else {
            b(sb);
            a(sa);
        }
    }
}

void PrintHeader(const char* title, const char* what, const char* unit) {
    std::printf("\n%s\n\n| language | source MB | page MB | floor %s %s | %s %s %s | ratio | "
                "floor cpu %s | %s cpu %s | ratio |\n|---|---|---|---|---|---|---|---|---|\n",
                title, "wall", unit, what, "wall", unit, unit, what, unit);
}

void PrintRow(const std::string& name, double sourceMb, double pageMb, const Samples& floor,
              const Samples& kavro, double scale) {
    const double fw = Median(floor.Wall), kw = Median(kavro.Wall);
    const double fc = Median(floor.Cpu), kc = Median(kavro.Cpu);
    std::printf("| %s | %.1f | %.1f | %.2f | %.2f | %.2f | %.2f | %.2f | %.2f |\n", name.c_str(),
                sourceMb, pageMb, fw * scale, kw * scale, kw / fw, fc * scale, kc * scale, kc / fc);
    std::fflush(stdout);
}

// The source encoding of its name as kavro-cli's -ENCODING takes it.
TSourceEncoding EncodingNamed(const std::string& name) {
    if (name == "auto") return seAuto;
    if (name == "cp1250" || name == "windows-1250") return seWindows1250;
    if (name == "utf8" || name == "utf-8") return seUtf8;
    throw std::invalid_argument("unknown source encoding " + name);
}

} // namespace

int main(int argc, char** argv) {
    int rounds = 9;
    bool once = false;
    bool xhtml = false;
    bool io = false;
    std::string encoding = "auto";
    std::optional<std::string> against;
    std::string cli, floor, small;
    std::vector<Job> jobs;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if ((arg == "--rounds" || arg == "--reps") && hasValue)
            rounds = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--cli" && hasValue)
            cli = fs::absolute(argv[++i]).string();
        else if (arg == "--floor" && hasValue)
            floor = fs::absolute(argv[++i]).string();
        else if (arg == "--small" && hasValue)
            small = argv[++i];
        else if (arg == "--convert")
            once = true;
        else if (arg == "--xhtml")
            xhtml = true;
        else if (arg == "--io")
            io = true;
        else if (arg == "--encoding" && hasValue)
            encoding = argv[++i];
        else if (arg == "--against" && hasValue)
            against = argv[++i];
        else if (arg == "--search" && hasValue) {
            const std::string name = argv[++i];
            SetScannerByteSearch(name == "sse2"    ? ByteSearch::Sse2
                                 : name == "ssse3" ? ByteSearch::Ssse3
                                                   : ByteSearch::Avx2);
        } else
            jobs.push_back(ParseJob(arg));
    }
    if (jobs.empty() && small.empty()) {
        std::fprintf(
            stderr,
            "usage: kavro-bench [--rounds N] [--cli KAVRO_CLI] [--floor KAVRO_FLOOR] "
            "[--small FILE] [--xhtml] [--encoding E] [--against E] [--io] LANGUAGE=FILE ...\n"
            "       kavro-bench --convert [--xhtml] LANGUAGE=FILE\n");
        return 2;
    }
    if (floor.empty()) floor = (fs::path(argv[0]).parent_path() / "kavro-floor").string();
    floor = fs::absolute(floor).string();

    const char* tmp = std::getenv("TMPDIR");
    std::string folder =
        std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/kavro-bench-XXXXXX";
    if (::mkdtemp(folder.data()) == nullptr) {
        std::perror("kavro-bench");
        return 1;
    }
    const fs::path dir = folder;
    const std::string page = (dir / "page.html").string();
    const std::string copy = (dir / "copy.html").string();
    const std::string cliPage = (dir / "cli.html").string();

    int status = 0;
    try {
        cli::Environment env = cli::ProcessEnvironment();
        env.ProgramDir = cli.empty() ? std::string(KAVRO_PROGRAM_DIR "/")
                                     : fs::path(cli).parent_path().string() + "/";
        const std::string format = xhtml ? "-FORMAT:xhtml" : "-FORMAT:html";
        const std::string sourceEncoding = "-ENCODING:" + encoding;
        // kavro-cli's own start-up, and a context it would convert with (it refuses the rest).
        Session session(SessionShell::Terminal);
        session.Start(cli::SessionStartFor({"-READONLY"}, env));
        session.RefreshTexts();
        ConversionContext ctx = session.NewContext({hmCssClass, xhtml, EncodingNamed(encoding)});
        std::optional<ConversionContext> other;
        ConversionWorkspace work, otherWork;
        if (against) other = session.NewContext({hmCssClass, xhtml, EncodingNamed(*against)});

        if (!jobs.empty()) PrintHeader("In process: ConvertFile", "engine", "ms");
        for (const Job& job : jobs) {
            if (once) {
                ConvertFile(ctx, work, job.File, page, job.Language.Language);
                continue;
            }
            Samples floorTimes, engineTimes;
            // Each run writes a new file: truncating the last one would wait for its writeback.
            const auto timeFloor = [&](Samples& s) {
                fs::remove(copy);
                TimeInProcess(s, [&] { Floor(job.File, copy); });
            };
            SideBySide(rounds, floorTimes, engineTimes, timeFloor, [&](Samples& s) {
                fs::remove(page);
                TimeInProcess(
                    s, [&] { ConvertFile(ctx, work, job.File, page, job.Language.Language); });
            });
            PrintRow(job.Name, static_cast<double>(fs::file_size(job.File)) / 1e6,
                     static_cast<double>(fs::file_size(page)) / 1e6, floorTimes, engineTimes, 1e3);
            if (io) {
                // The floor against the page's input and output alone, in the same way.
                const std::string pageBytes = Contents(page);
                Samples floorAgain, alone;
                SideBySide(rounds, floorAgain, alone, timeFloor, [&](Samples& s) {
                    fs::remove(copy);
                    TimeInProcess(s, [&] { PageInputOutput(job.File, pageBytes, copy); });
                });
                std::printf("|   the page's input and output alone | | | %.2f | %.2f | %.2f | %.2f "
                            "| %.2f | %.2f |\n",
                            Median(floorAgain.Wall) * 1e3, Median(alone.Wall) * 1e3,
                            Median(alone.Wall) / Median(floorAgain.Wall),
                            Median(floorAgain.Cpu) * 1e3, Median(alone.Cpu) * 1e3,
                            Median(alone.Cpu) / Median(floorAgain.Cpu));
            }
            if (other) {
                // The same rounds once more, the other encoding in turns with the first.
                Samples first, second;
                SideBySide(
                    rounds, first, second,
                    [&](Samples& s) {
                        fs::remove(page);
                        TimeInProcess(s, [&] {
                            ConvertFile(ctx, work, job.File, page, job.Language.Language);
                        });
                    },
                    [&](Samples& s) {
                        fs::remove(page);
                        TimeInProcess(s, [&] {
                            ConvertFile(*other, otherWork, job.File, page, job.Language.Language);
                        });
                    });
                std::printf("|   %s against %s | | | | | %+.1f %% | | | %+.1f %% |\n",
                            encoding.c_str(), against->c_str(),
                            (Median(first.Wall) / Median(second.Wall) - 1) * 100,
                            (Median(first.Cpu) / Median(second.Cpu) - 1) * 100);
            }
        }

        if (!cli.empty() && !once && !jobs.empty()) {
            PrintHeader("Processes, file to file: kavro-cli -METHOD:class", "kavro-cli", "ms");
            for (const Job& job : jobs) {
                Samples floorTimes, cliTimes;
                fs::remove(page);
                ConvertFile(ctx, work, job.File, page, job.Language.Language);
                SideBySide(
                    rounds, floorTimes, cliTimes,
                    [&](Samples& s) {
                        fs::remove(copy);
                        TimeProcess(s, {floor, job.File, copy});
                    },
                    [&](Samples& s) {
                        fs::remove(cliPage);
                        TimeProcess(s, {cli, "-READONLY", "-METHOD:class", format, sourceEncoding,
                                        std::string("-SYNTAX:") + job.Language.Syntax, job.File,
                                        cliPage});
                    });
                if (Contents(cliPage) != Contents(page)) {
                    std::fprintf(stderr,
                                 "kavro-bench: kavro-cli's page of %s is not the one "
                                 "timed in process\n",
                                 job.File.c_str());
                    status = 1;
                }
                PrintRow(job.Name, static_cast<double>(fs::file_size(job.File)) / 1e6,
                         static_cast<double>(fs::file_size(cliPage)) / 1e6, floorTimes, cliTimes,
                         1e3);
            }
        }

        if (!cli.empty() && !small.empty()) {
            // Start-up dominates: many more rounds, in microseconds.
            PrintHeader("One process per small file", "kavro-cli", "us");
            Samples floorTimes, cliTimes;
            SideBySide(
                rounds * 50, floorTimes, cliTimes,
                [&](Samples& s) {
                    TimeProcess(s, {floor, small, copy});
                },
                [&](Samples& s) {
                    TimeProcess(s, {cli, "-READONLY", small, cliPage});
                });
            PrintRow(fs::path(small).filename().string(),
                     static_cast<double>(fs::file_size(small)) / 1e6,
                     static_cast<double>(fs::file_size(cliPage)) / 1e6, floorTimes, cliTimes, 1e6);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kavro-bench: %s\n", e.what());
        status = 1;
    }
    fs::remove_all(dir);
    return status;
}
