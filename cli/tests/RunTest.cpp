// kavro-cli's run() in this process, with an environment the test makes.
#include "cli/KavroCli.h"
#include "tests/support/TestFiles.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>

using namespace kavro;
using kavro::testing::CurrentDir;
using kavro::testing::ReadFile;
using kavro::testing::TempDir;
namespace fs = std::filesystem;

// Checks that a conversion cancelled before it begins writes nothing, and that a session built
// from SessionStartFor takes its options and refuses what run() refuses. Each test makes its own
// program folder from the built styles and language files, and its kavro.ini picks the language of
// the messages. The first test keeps one environment for all its runs and changes only the flag
// behind it, so the same set-up is seen first to stop and then to convert.
TEST(Run, ACancelBeforeTheWorkTouchesNoFile) {
    TempDir dir;
    fs::create_directories(dir / "prog");
    fs::copy(KAVRO_BINARY_DIR "/styles", dir / "prog/styles", fs::copy_options::recursive);
    fs::copy(KAVRO_BINARY_DIR "/jazyky", dir / "prog/jazyky", fs::copy_options::recursive);
    dir.Write("prog/kavro.ini", "[Obecne]\r\nJazyk=czech.lng\r\n");
    dir.Write("work/a.pas", "begin end.\r\n");
    dir.Write("work/b.pas", "begin end.\r\n");
    dir.Write("work/a.html", "an old page");
    const CurrentDir cwd(dir / "work");

    // The environment holds only a pointer to this flag, so the flag has to outlive every run.
    std::atomic<bool> cancelled{true};
    cli::Environment env;
    env.ProgramDir = dir / "prog/";
    env.HardwareThreads = 4;
    env.ConversionCancelled = &cancelled;
    // A single file and a batch must both end with the same status and message, and without a
    // page.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"a.pas"}, {"-MOREFILES", "*.pas"}}) {
        std::ostringstream out, err;
        EXPECT_EQ(cli::run(args, out, err, env), cli::ExitCancelled);
        EXPECT_EQ(out.str(), "");
        EXPECT_EQ(err.str(), "kavro-cli: Konverze přerušena.\n");
        EXPECT_EQ(ReadFile(dir / "work/a.html"), "an old page");
        EXPECT_FALSE(fs::exists(dir / "work/b.html"));
    }

    // The environment already points at the flag, so clearing it is enough to let the next run
    // convert both sources.
    cancelled = false;
    std::ostringstream out, err;
    EXPECT_EQ(cli::run({"-MOREFILES", "*.pas"}, out, err, env), cli::ExitConverted);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(), "kavro-cli: Zkonvertovány 2 soubory.\n");
    EXPECT_NE(ReadFile(dir / "work/a.html"), "an old page");
}

// The benchmarks time the context kavro-cli converts with: a session started as kavro-cli starts
// its own, which refuses what run() refuses.
TEST(Run, TheBenchmarksSessionIsTheOneRunConvertsWith) {
    TempDir dir;
    fs::create_directories(dir / "prog");
    fs::copy(KAVRO_BINARY_DIR "/styles", dir / "prog/styles", fs::copy_options::recursive);
    fs::copy(KAVRO_BINARY_DIR "/jazyky", dir / "prog/jazyky", fs::copy_options::recursive);
    dir.Write("prog/kavro.ini", "[Obecne]\r\nJazyk=english.lng\r\n");
    cli::Environment env;
    env.ProgramDir = dir / "prog/";

    // The long forms stand for the short ones, and kavro-cli's own options are options.
    const SessionStart start = cli::SessionStartFor({"--style", "dark", "-JOBS:2"}, env);
    EXPECT_EQ(start.Arguments, (std::vector<std::string>{"-STYLE:dark", "-JOBS:2"}));
    Session session(SessionShell::Terminal);
    session.Start(start);
    session.RefreshTexts();
    // The name was given as dark; the session holds the spelling of the style itself.
    EXPECT_EQ(session.Options().StyleOverride, "Dark");
    EXPECT_EQ(session.Options().OtherOptions, std::vector<std::string>{"-JOBS:2"});
    EXPECT_EQ(session.Settings().StyleName, "Dark");
    const ConversionContext ctx = session.NewContext({hmCssClass, true, seUtf8, {}});
    EXPECT_EQ(ctx.Options.HighlightMethod, hmCssClass);
    EXPECT_TRUE(ctx.Options.UseXhtml);
    EXPECT_EQ(ctx.SourceEncoding, seUtf8);
    EXPECT_EQ(ctx.ProgramDir, dir / "prog/");
    EXPECT_FALSE(ctx.RegularSourcesOnly);

    // The tags method together with XHTML is the refused pair: an exception here, a usage error
    // from run().
    EXPECT_THROW(session.NewContext({hmHtmlTags, true, {}, {}}), std::invalid_argument);
    std::ostringstream out, err;
    EXPECT_EQ(cli::run({"-METHOD:tags", "-FORMAT:xhtml", "a.pas"}, out, err, env), cli::ExitUsage);
}
