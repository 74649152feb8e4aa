// kavro --help and --version answer without a display, in the interface language.
#include "gui/InformationRequests.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TestFiles.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace kavro;
using kavro::gui::InformationRequest;
using kavro::gui::TInformationRequest;
using kavro::testing::ChildProcess;
using kavro::testing::ChildResult;
namespace fs = std::filesystem;

TEST(InformationRequest, TheOptionsThatAskForHelpOrVersion) {
    const struct {
        std::vector<std::string> args;
        TInformationRequest request;
    } cases[] = {
        {{}, TInformationRequest::None},
        {{"a.pas"}, TInformationRequest::None},
        {{"--help"}, TInformationRequest::Help},
        {{"-HELP"}, TInformationRequest::Help},
        {{"/help"}, TInformationRequest::Help},
        {{"-h"}, TInformationRequest::Help},
        {{"-READONLY", "--Version"}, TInformationRequest::Version},
        {{"/VERSION", "--help"}, TInformationRequest::Version}, // the first decides
        {{"--", "--help"}, TInformationRequest::None},          // a file's name after "--"
        {{"-helpme"}, TInformationRequest::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InformationRequest(c.args), c.request) << (c.args.empty() ? "" : c.args.back());
}

// The real program in a program folder of its own, with a platform plugin that would abort
// without a display: it never starts.
TEST(InformationRequest, AnsweredWithoutADisplay) {
    kavro::testing::TempDir dir;
    const std::string program = dir.Path() + "/kavro";
    fs::copy_file(KAVRO_BINARY_DIR "/kavro", program);
    fs::copy(KAVRO_BINARY_DIR "/jazyky", dir.Path() + "/jazyky", fs::copy_options::recursive);
    const auto run = [&](const std::vector<std::string>& args, const std::string& locale) {
        return ChildProcess(program, args, dir.Path(),
                            {"PATH=/usr/bin:/bin", "QT_QPA_PLATFORM=xcb", locale})
            .Finish(20000);
    };
    const struct {
        std::string settings; // kavro.ini
        std::vector<std::string> args;
        std::string locale;
        std::string starts; // the beginning of standard output
    } cases[] = {
        {"", {"--help"}, "LC_ALL=C.UTF-8", "Usage:\n  kavro [options] [source [target]]\n"},
        {"", {"-HELP"}, "LANG=cs_CZ.UTF-8", "Použití:\n  kavro [volby] [zdroj [cíl]]\n"},
        {"", {"-LANGUAGE:czech", "-h"}, "LC_ALL=C.UTF-8", "Použití:\n"},
        {"", {"--version"}, "LC_ALL=C.UTF-8", "Kavro 2.5\n"},
        // The language the settings name, as in the windows.
        {"[Obecne]\r\nJazyk=english.lng\r\n", {"--help"}, "LANG=cs_CZ.UTF-8", "Usage:\n"},
    };
    for (const auto& c : cases) {
        dir.Write("kavro.ini", c.settings);
        const ChildResult r = run(c.args, c.locale);
        EXPECT_EQ(r.Status, 0) << c.args.back() << "\n" << r.Err;
        EXPECT_TRUE(r.Out.starts_with(c.starts)) << r.Out;
        EXPECT_EQ(r.Err, "") << c.args.back();
    }
    dir.Write("kavro.ini", "");
    const ChildResult help = run({"--help"}, "LC_ALL=C.UTF-8");
    EXPECT_NE(help.Out.find("\n  -MOREFILES     the files that follow form a batch"),
              std::string::npos)
        << help.Out;
    // Nothing is written: the settings file stays as it was.
    EXPECT_EQ(kavro::testing::ReadFile(dir.Path() + "/kavro.ini"), "");

    // A language file with a bad line is reported, and the help has the lines after it.
    dir.Write("jazyky/broken.lng",
              "12a=x\r\n" + kavro::testing::ReadFile(dir.Path() + "/jazyky/english.lng"));
    const ChildResult broken = run({"-LANGUAGE:broken", "--help"}, "LANG=cs_CZ.UTF-8");
    EXPECT_EQ(broken.Status, 0);
    EXPECT_TRUE(broken.Out.starts_with("Usage:\n")) << broken.Out;
    EXPECT_TRUE(broken.Err.starts_with("kavro: '12A' is not a valid integer value ("))
        << broken.Err;
}
