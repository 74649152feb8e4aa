// kavro-cli's line numbers, tab stops, fragments and the style sheet alone, run in this process.
#include "cli/KavroCli.h"
#include "markup/Markup.h"
#include "tests/support/TestFiles.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>

using namespace kavro;
using kavro::testing::CurrentDir;
using kavro::testing::ReadFile;
using kavro::testing::TempDir;
namespace fs = std::filesystem;

namespace {

// Runs the command-line entry point against a temporary program folder and checks pages, style
// sheets, exit status and error texts. The fixture copies the built styles and language files,
// writes the settings file and two small sources, and points the environment at that folder. Each
// Run call enters the work folder, gives the program two string streams and hands back its status
// with both texts. Files stay in place between the runs of one test, so a test can tell what a
// later run replaced from what it left alone.
struct Result {
    int Status;
    std::string Out, Err;
};

class PageOptionsCli : public ::testing::Test {
protected:
    void SetUp() override {
        // The parent folder has to exist first: a recursive fs::copy creates the styles folder
        // itself, but not the missing folders above it.
        fs::create_directories(dir / "prog");
        fs::copy(KAVRO_BINARY_DIR "/styles", dir / "prog/styles", fs::copy_options::recursive);
        fs::copy(KAVRO_BINARY_DIR "/jazyky", dir / "prog/jazyky", fs::copy_options::recursive);
        Settings("");
        // The TAB opens its line, so a tab width of n shows as exactly n spaces between the line
        // end and x. The three lines give the ids L1 to L3, and L4 must not appear.
        dir.Write("work/a.pas", "begin\r\n\tx := 'a';\r\nend.\r\n");
        // Here the TAB sits inside a comment, so the batch test also covers expansion in
        // highlighted text.
        dir.Write("work/b.pas", "{\tb }\r\n");
        env.ProgramDir = dir / "prog/";
    }

    // Writes the whole ini anew, with the language fixed to English because the tests compare
    // message texts. The argument lands in the [Konverze] section and must bring its own line
    // ends.
    void Settings(const std::string& conversion) {
        dir.Write("prog/kavro.ini", "[Obecne]\r\nJazyk=english.lng\r\n[Konverze]\r\n" + conversion);
    }

    Result Run(const std::vector<std::string>& args) {
        // The guard lives until Run returns, so relative names in args are looked up in the work
        // folder during the call.
        const CurrentDir cwd(dir / "work");
        std::ostringstream out, err;
        const int status = cli::run(args, out, err, env);
        return {status, out.str(), err.str()};
    }

    TempDir dir;
    cli::Environment env;
};

TEST_F(PageOptionsCli, OptionsAndSettingsReachThePages) {
    const struct {
        const char* what;
        std::string settings;
        std::vector<std::string> args;
        std::vector<std::string> present, absent;
    } cases[] = {
        {"all off: TABs stay, a whole page",
         "",
         {"a.pas", "page.html"},
         {"<html>", "\tx"},
         {"id=\"L1\""}},
        {"--line-numbers",
         "",
         {"--line-numbers", "a.pas", "page.html"},
         {"<pre><span id=\"L1\" class=\"CisloRadku\" aria-hidden=\"true\">   1 </span>",
          "id=\"L3\""},
         {"id=\"L4\""}},
        {"-LINE-NUMBERS", "", {"-LINE-NUMBERS", "a.pas", "page.html"}, {"id=\"L1\""}, {}},
        {"--tab-width=4", "", {"--tab-width=4", "a.pas", "page.html"}, {"\r\n    x := "}, {"\t"}},
        {"--tab-width 2", "", {"--tab-width", "2", "a.pas", "page.html"}, {"\r\n  x := "}, {"\t"}},
        {"-TAB-WIDTH:3", "", {"-TAB-WIDTH:3", "a.pas", "page.html"}, {"\r\n   x := "}, {"\t"}},
        {"--fragment",
         "",
         {"--fragment", "a.pas", "page.html"},
         {"<pre class=\"kavro\">"},
         {"<html>", "<head>"}},
        {"the settings' keys",
         "Cisla radku=Ano\r\nSirka tabulatoru=8\r\nFragment=Ano\r\n",
         {"a.pas", "page.html"},
         {"<pre class=\"kavro\">", "id=\"L1\"", "        x := "},
         {"<html>", "\t"}},
        {"an option over the settings",
         "Sirka tabulatoru=8\r\n",
         {"--tab-width=2", "a.pas", "page.html"},
         {"\r\n  x := "},
         {"        x"}},
    };
    for (const auto& c : cases) {
        // Each case gets a fresh ini. Without this, the keys of the settings row would reach the
        // row after it, whose page would then be a numbered fragment too.
        Settings(c.settings);
        const Result r = Run(c.args);
        EXPECT_EQ(r.Status, 0) << c.what << r.Err;
        // All cases share one target, so the page of the previous case is replaced by each run.
        // The status check above tells a failed run from a page left over.
        const std::string page = ReadFile(dir / "work/page.html");
        for (const std::string& text : c.present)
            EXPECT_NE(page.find(text), std::string::npos) << c.what << ": " << text << "\n" << page;
        for (const std::string& text : c.absent)
            EXPECT_EQ(page.find(text), std::string::npos) << c.what << ": " << text << "\n" << page;
    }
}

TEST_F(PageOptionsCli, AnOutOfRangeTabWidthIsAUsageError) {
    dir.Write("work/a.html", "the old page");
    // 0 and 17 lie just outside either end of the range 1-16; the others are a negative number, a
    // word, an empty value and the short spelling.
    for (const std::string arg : {"--tab-width=0", "--tab-width=17", "--tab-width=-4",
                                  "--tab-width=four", "--tab-width=", "-TAB-WIDTH:99"}) {
        const Result r = Run({arg, "a.pas", "a.html"});
        EXPECT_EQ(r.Status, cli::ExitUsage) << arg;
        // The message repeats the argument as it was typed, so -TAB-WIDTH:99 is not turned into
        // its long form.
        EXPECT_EQ(r.Err, "kavro-cli: Invalid option value: " + arg +
                             "\nkavro-cli: Valid values: 1-16\nkavro-cli: For help, run -HELP.\n")
            << arg;
        EXPECT_EQ(ReadFile(dir / "work/a.html"), "the old page") << arg;
    }
    // The value would be the next argument, but the option is the last one. Only its name is
    // looked for, which leaves the wording free.
    const Result missing = Run({"a.pas", "--tab-width"});
    EXPECT_EQ(missing.Status, cli::ExitUsage);
    EXPECT_NE(missing.Err.find("--tab-width"), std::string::npos) << missing.Err;
}

TEST_F(PageOptionsCli, ABatchWritesFragments) {
    fs::create_directories(dir / "work/out");
    // No shell takes part here, so the pattern reaches the program unexpanded and the program
    // itself has to find a.pas and b.pas.
    const Result r = Run({"--fragment", "--tab-width=2", "-MOREFILES", "-DIR:out", "*.pas"});
    EXPECT_EQ(r.Status, 0) << r.Err;
    for (const char* page : {"out/a.html", "out/b.html"}) {
        const std::string text = ReadFile(dir / ("work/" + std::string(page)));
        EXPECT_TRUE(text.starts_with("<pre class=\"kavro\">")) << text;
        EXPECT_TRUE(text.ends_with("</pre>\r\n")) << text;
        EXPECT_EQ(text.find('\t'), std::string::npos) << text;
    }
}

TEST_F(PageOptionsCli, TheSheetAloneGoesToTheOutputOrACssFile) {
    // This output is the reference for the runs below: the "-" target and both written files must
    // match it byte for byte.
    const Result plain = Run({"--sheet"});
    EXPECT_EQ(plain.Status, 0) << plain.Err;
    EXPECT_EQ(plain.Err, "");
    // The class method's rules whatever the method, in the interface language's class names.
    EXPECT_TRUE(plain.Out.starts_with(".Keyword {\r\n")) << plain.Out;
    EXPECT_TRUE(plain.Out.ends_with("}\r\n")) << plain.Out;
    EXPECT_EQ(plain.Out.find("CisloRadku"), std::string::npos);
    EXPECT_EQ(Run({"--sheet", "-METHOD:style", "-"}).Out, plain.Out);

    const Result numbered = Run({"--sheet", "--line-numbers", "-STYLE:Dark"});
    EXPECT_NE(numbered.Out.find(".CisloRadku {\r\n     -webkit-user-select : none;\r\n     "
                                "user-select : none;}\r\n"),
              std::string::npos)
        << numbered.Out;

    // A style's dark partner and the print rules come along, as in the page head.
    const Result partnered = Run({"--sheet", "-STYLE:Daylight", "--print-rules"});
    EXPECT_NE(partnered.Out.find("@media (prefers-color-scheme: dark) {"), std::string::npos)
        << partnered.Out;
    EXPECT_NE(partnered.Out.find("@media print {"), std::string::npos) << partnered.Out;

    // A new file, an existing sheet replaced; any other file is refused and kept.
    EXPECT_EQ(Run({"--sheet", "site.css"}).Status, 0);
    EXPECT_EQ(ReadFile(dir / "work/site.css"), plain.Out);
    // The upper-case extension must count as a style sheet too, or this file would be refused like
    // notes.txt.
    dir.Write("work/old.CSS", "old");
    EXPECT_EQ(Run({"--sheet", "old.CSS"}).Status, 0);
    EXPECT_EQ(ReadFile(dir / "work/old.CSS"), plain.Out);
    dir.Write("work/notes.txt", "my notes");
    // The link's own name ends in .css, so a check of the extension alone would accept it and the
    // write would end up in notes.txt.
    fs::create_symlink("notes.txt", dir / "work/link.css");
    const struct {
        const char* target;
        const char* error;
    } refused[] = {
        {"notes.txt", "kavro-cli: Unable to write to notes.txt: it is an existing file that is "
                      "not a style sheet, which is never replaced\n"},
        {"link.css", "kavro-cli: Unable to write to link.css: it leads to "},
        {"a.pas", "kavro-cli: Unable to write to a.pas: it is an existing file that is not a "
                  "style sheet, which is never replaced\n"},
    };
    for (const auto& c : refused) {
        // Only the start of the message is compared, as the expected text for link.css stops
        // before the place the link leads to.
        const Result r = Run({"--sheet", c.target});
        EXPECT_EQ(r.Status, cli::ExitError) << c.target;
        EXPECT_TRUE(r.Err.starts_with(c.error)) << r.Err;
    }
    // This file is both a refused target and the one behind link.css, so one check covers both
    // runs.
    EXPECT_EQ(ReadFile(dir / "work/notes.txt"), "my notes");
    EXPECT_EQ(ReadFile(dir / "work/a.pas"), "begin\r\n\tx := 'a';\r\nend.\r\n");
    // An empty listing would let the loop below pass without checking a single name.
    EXPECT_EQ(fs::directory_iterator(dir / "work") != fs::directory_iterator(), true);
    for (const auto& entry : fs::directory_iterator(dir / "work"))
        EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << entry.path();

    const Result two = Run({"--sheet", "one.css", "two.css"});
    EXPECT_EQ(two.Status, cli::ExitUsage);
    EXPECT_TRUE(two.Err.starts_with("kavro-cli: --sheet takes one file at most, its target.\n"))
        << two.Err;
    // With two targets not even the first may be written.
    EXPECT_FALSE(fs::exists(dir / "work/one.css"));

    const Result batch = Run({"--sheet", "-MOREFILES", "*.pas"});
    EXPECT_EQ(batch.Status, cli::ExitUsage);
    EXPECT_TRUE(batch.Err.starts_with("kavro-cli: --sheet cannot be combined with a batch "
                                      "conversion.\n"))
        << batch.Err;
}

TEST_F(PageOptionsCli, TheSheetDeclaresItsCodePageWhenItNeedsOne) {
    // The í is the single byte ED in the ini and the two bytes C3 AD in the sheet. That letter is
    // what brings the @charset line, which the sheets above do without.
    dir.Write("prog/styles/Font.ini", "[Normalni text]\r\nFont.Name=P\xED"
                                      "smo\r\n");
    const Result r = Run({"--sheet", "-STYLE:Font"});
    EXPECT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(r.Out,
              "@charset \"UTF-8\";\r\n.NormalText {\r\n     font-family : P\xC3\xADsmo;}\r\n");
    // A style without a rule gives an empty sheet.
    dir.Write("prog/styles/Empty.ini", "");
    EXPECT_EQ(Run({"--sheet", "-STYLE:Empty"}).Out, "");
}

} // namespace
