// The command line of kavro-cli: the input is its arguments, separated by NUL bytes. It runs in
// a folder of its own beside a program folder with the shipped files, reading and writing
// /dev/null for "-". An argument holding "/" is left out, so that no page can land outside
// that folder; the folder is set up afresh for every input.
#include "FuzzSupport.h"

#include "cli/KavroCli.h"

#include <fcntl.h>
#include <sstream>
#include <unistd.h>

namespace {

using namespace kavro;

struct Setup {
    testing::TempDir Root;
    std::string Work = Root / "a/b/work";
    cli::Environment Env;

    Setup() {
        namespace fs = std::filesystem;
        fs::create_directories(Work);
        Env.ProgramDir = fuzz::ProgramFolder();
        Env.InputFd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        Env.OutputFd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        Env.HardwareThreads = 2;
        if (::chdir(Work.c_str()) != 0) std::abort();
    }
    /// The folder holds the examples again, and nothing else.
    void Reset() const {
        namespace fs = std::filesystem;
        for (const auto& entry : fs::directory_iterator(Work))
            fs::remove_all(entry.path());
        for (const char* name : {"example.pas", "example.cpp", "example.vbs"})
            fs::copy_file(fs::path(KAVRO_SOURCE_DIR) / "data/examples" / name,
                          fs::path(Work) / name);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Setup setup;
    setup.Reset();
    std::vector<std::string> arguments;
    for (std::string& argument : fuzz::SplitAtNul(fuzz::AsText(data, size)))
        if (argument.find('/') == std::string::npos) arguments.push_back(std::move(argument));
    std::ostringstream out, err;
    const int status = cli::run(arguments, out, err, setup.Env);
    if (status != cli::ExitConverted && status != cli::ExitError && status != cli::ExitUsage &&
        status != cli::ExitNotRecognised)
        std::abort(); // nothing cancels
    return 0;
}
