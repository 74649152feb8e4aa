// kavro-bench: single-thread throughput of ConvertFile, file to file with the CSS class method and
// the shipped style Normal, against the escaping floor of EscapeFloor.h in the same run. Each
// figure is the best of the runs, by the clock and by the processor time used.
//
//   kavro-bench [--reps N] [--encoding E] [--against E] LANGUAGE=FILE ...
//       LANGUAGE: asm cpp java js pascal vbs vb text; E: auto (the default), cp1250, utf8.
//       --against also times ConvertFile with that source encoding in the same runs and prints
//       what the first one costs more, in percent: "--against cp1250" is the cost of the check
//       that auto makes before it converts.
//   kavro-bench --convert LANGUAGE=FILE          one conversion, for /usr/bin/time -v
//   --xhtml                                      XHTML pages instead of HTML ones
//
// Pages are written to a temporary program folder in $TMPDIR (default /tmp), removed at the end;
// TMPDIR=/dev/shm keeps the disk out of the figures.
#include "EscapeFloor.h"

#include "engine/Engine.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace kavro;

const std::map<std::string, TSourceLanguage> Languages{
    {"asm", slAssembler}, {"cpp", slCpp},      {"java", slJava},      {"js", slJavaScript},
    {"pascal", slPascal}, {"vbs", slVBScript}, {"vb", slVisualBasic}, {"text", slText}};

TSourceEncoding EncodingNamed(const std::string& name) {
    if (name == "auto") return seAuto;
    if (name == "cp1250") return seWindows1250;
    if (name == "utf8") return seUtf8;
    std::fprintf(stderr, "kavro-bench: expected auto, cp1250 or utf8, got %s\n", name.c_str());
    std::exit(2);
}

double Seconds(const std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

double CpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

/// Wall-clock and processor time of one call.
struct Timing {
    double Wall = 1e300;
    double Cpu = 1e300;
};

template <class F>
void Time(Timing& best, F&& f) {
    const double cpu = CpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    f();
    best.Wall = std::min(best.Wall, Seconds(std::chrono::steady_clock::now() - start));
    best.Cpu = std::min(best.Cpu, CpuSeconds() - cpu);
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

struct Job {
    std::string Name;
    TSourceLanguage Language;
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

} // namespace

int main(int argc, char** argv) {
    int reps = 5;
    bool once = false;
    TSourceEncoding encoding = seAuto;
    std::optional<TSourceEncoding> against;
    bool xhtml = false;
    std::vector<Job> jobs;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--reps" && i + 1 < argc)
            reps = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--convert")
            once = true;
        else if (arg == "--encoding" && i + 1 < argc)
            encoding = EncodingNamed(argv[++i]);
        else if (arg == "--against" && i + 1 < argc)
            against = EncodingNamed(argv[++i]);
        else if (arg == "--xhtml")
            xhtml = true;
        else
            jobs.push_back(ParseJob(arg));
    }
    if (jobs.empty()) {
        std::fprintf(stderr, "usage: kavro-bench [--reps N] [--xhtml] [--encoding E] [--against E] "
                             "LANGUAGE=FILE ...   (E: auto, cp1250, utf8)\n"
                             "       kavro-bench --convert [--xhtml] LANGUAGE=FILE\n");
        return 2;
    }

    const char* tmp = std::getenv("TMPDIR");
    std::string folder =
        std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/kavro-bench-XXXXXX";
    if (::mkdtemp(folder.data()) == nullptr) {
        std::perror("kavro-bench");
        return 1;
    }
    const fs::path dir = folder;
    fs::create_directory(dir / "styles");
    ConversionContext ctx;
    ctx.ProgramDir = dir.string() + "/";
    ctx.StyleName = "Normal";
    ctx.Options.HighlightMethod = hmCssClass;
    ctx.SourceEncoding = encoding;
    ctx.Options.UseXhtml = xhtml;
    fs::copy_file(KAVRO_SOURCE_DIR "/data/styles/Normal.ini", dir / "styles" / "Normal.ini");
    const std::string page = (dir / "page.html").string();
    const std::string copy = (dir / "copy.html").string();

    int status = 0;
    try {
        for (const Job& job : jobs) {
            if (once) {
                ConvertFile(ctx, job.File, page, job.Language);
                continue;
            }
            const double megabytes = static_cast<double>(fs::file_size(job.File)) / 1e6;
            Timing floor, engine, other;
            for (int r = 0; r < reps; ++r) {
                // Each run writes a new file: truncating the last one would wait for its writeback.
                fs::remove(copy);
                Time(floor, [&] { Floor(job.File, copy); });
                fs::remove(page);
                Time(engine, [&] { ConvertFile(ctx, job.File, page, job.Language); });
                if (against) {
                    fs::remove(page);
                    ctx.SourceEncoding = *against;
                    Time(other, [&] { ConvertFile(ctx, job.File, page, job.Language); });
                    ctx.SourceEncoding = encoding;
                }
            }
            std::printf(
                "%-7s %6.1f MB -> page %6.1f MB   wall: floor %6.1f MB/s, ConvertFile %6.1f "
                "MB/s, ratio %.2f   cpu: floor %6.1f MB/s, ConvertFile %6.1f MB/s, ratio "
                "%.2f\n",
                job.Name.c_str(), megabytes, static_cast<double>(fs::file_size(page)) / 1e6,
                megabytes / floor.Wall, megabytes / engine.Wall, floor.Wall / engine.Wall,
                megabytes / floor.Cpu, megabytes / engine.Cpu, floor.Cpu / engine.Cpu);
            if (against)
                std::printf("        against the other encoding: wall %6.1f MB/s, %+.1f %%   "
                            "cpu %6.1f MB/s, %+.1f %%\n",
                            megabytes / other.Wall, (engine.Wall / other.Wall - 1) * 100,
                            megabytes / other.Cpu, (engine.Cpu / other.Cpu - 1) * 100);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kavro-bench: %s\n", e.what());
        status = 1;
    }
    fs::remove_all(dir);
    return status;
}
