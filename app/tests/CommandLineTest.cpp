/*
 * Checks how arguments are sorted into options, files and rejected values, using a real temporary
 * program folder because the parser probes the disk. Each test parses a list through the fixture's
 * Parse, which goes through the overload that takes a folder name. Table cases compare either the
 * whole CommandLine or each affected field, so a value that lands in the wrong place is noticed as
 * well.
 */
#include "app/CommandLine.h"

#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

using namespace kavro;
using kavro::testing::TempDir;

namespace {

// A program folder with one language file and one style, and a folder to write into.
class CommandLineTest : public ::testing::Test {
protected:
    // Every value option gets something to find: a language file, a style and the folder "out".
    // The file "out/keep" also serves as a path that exists but is no directory.
    void SetUp() override {
        program.Write("jazyky/english.lng", "LANGUAGE=English\r\n");
        program.Write("styles/Blue.ini");
        program.Write("out/keep");
        programDir = program.Path() + "/";
    }
    // Without rules the parser knows the shell's own options only; the last two tests pass rules
    // of their own.
    CommandLine Parse(const std::vector<std::string>& args, const CommandLineRules& rules = {}) {
        return ParseCommandLine(args, programDir, rules);
    }

    TempDir program;
    std::string programDir;
};

// Builds the expected result for plain file arguments. The other fields keep their defaults, so a
// comparison also shows that no option was set by accident.
CommandLine Files(std::string source, std::string target = "",
                  std::vector<std::string> extra = {}) {
    CommandLine c;
    c.FilesOnCommandLine = true;
    c.SourceFile = std::move(source);
    c.TargetFile = std::move(target);
    c.ExtraFiles = std::move(extra);
    return c;
}

} // namespace

TEST_F(CommandLineTest, FileArgumentsFillSourceTargetAndBatch) {
    // With the flag in front, both patterns go to BatchLines and SourceFile stays empty. The
    // patterns are kept as text; parsing does not expand them.
    CommandLine batch;
    batch.MoreFilesMode = batch.FilesOnCommandLine = true;
    batch.BatchLines = {"*.pas", "*.js"};
    // The file before the flag stays the single source, and only the one after it becomes a batch
    // line.
    CommandLine mixed = Files("x.pas");
    mixed.MoreFilesMode = true;
    mixed.BatchLines = {"y.pas"};
    const struct {
        std::vector<std::string> args;
        CommandLine expected;
    } cases[] = {
        {{}, {}},
        {{"a.pas"}, Files("a.pas")},
        {{"a.pas", "b.htm"}, Files("a.pas", "b.htm")},
        // A third replaces the second, and each such file is noted.
        {{"a.pas", "b.htm", "c.htm"}, Files("a.pas", "c.htm", {"c.htm"})},
        {{"a.pas", "b.htm", "c.htm", "d.htm"}, Files("a.pas", "d.htm", {"c.htm", "d.htm"})},
        {{"", "a.pas", ""}, Files("a.pas")}, // empty arguments are skipped
        {{"-MOREFILES", "*.pas", "*.js"}, batch},
        {{"x.pas", "-MOREFILES", "y.pas"}, mixed},     // the flag acts on later ones
        {{"/home/me/a.pas"}, Files("/home/me/a.pas")}, // "/" paths are files
        {{"/READONLYX"}, Files("/READONLYX")},
        {{"/DIR"}, Files("/DIR")},
        {{"/dirt/x.pas"}, Files("/dirt/x.pas")},
        {{"/styles/a.pas"}, Files("/styles/a.pas")},
        {{"/LANGUAGES:x"}, Files("/LANGUAGES:x")},
    };
    // Brackets around each argument make empty ones visible in a failure message: the case with
    // two empty arguments reads "[][a.pas][]".
    for (const auto& c : cases) {
        std::string shown;
        for (const auto& a : c.args)
            shown += "[" + a + "]";
        EXPECT_EQ(Parse(c.args), c.expected) << shown;
    }
}

// Flags have to match as a whole word, unlike LANGUAGE, STYLE and DIR, which are recognised by
// their beginning.
TEST_F(CommandLineTest, FlagsIgnoreCaseInBothForms) {
    for (const std::string arg : {"-MOREFILES", "-morefiles", "/MoreFiles", "/morefiles"}) {
        const CommandLine c = Parse({arg});
        EXPECT_TRUE(c.MoreFilesMode) << arg;
        // The "/" spellings matter here: taken for a path, "/morefiles" would set this field.
        EXPECT_FALSE(c.FilesOnCommandLine) << arg;
    }
    for (const std::string arg : {"-READONLY", "-ReadOnly", "/READONLY", "/readonly"})
        EXPECT_TRUE(Parse({arg}).ReadOnlyMode) << arg;
    // One letter too many turns the flag into an unknown option, which is kept as written. With
    // "/" in front the same word is a file, as the first test shows.
    EXPECT_FALSE(Parse({"-READONLYX"}).ReadOnlyMode);
    EXPECT_EQ(Parse({"-READONLYX"}).OtherOptions, std::vector<std::string>{"-READONLYX"});
}

// Each case gives one argument and says which field it should fill, or that it is dropped.
// "-LANGUAGE" has 9 characters, fewer than the 10 that are skipped, so its value is empty; the
// name probed is then ".lng", which the folder does not hold.
TEST_F(CommandLineTest, ValuesPassTheirExistenceChecks) {
    const std::string out = program / "out";
    const std::string lng = program / "jazyky/english.lng";
    const struct {
        std::string arg;
        std::string language, style, dir;
        bool dropped;
    } cases[] = {
        {"-LANGUAGE:english", "english.lng", "", "", false},
        {"/language=english.lng", "english.lng", "", "", false},
        {"-LANGUAGEXenglish", "english.lng", "", "", false}, // the separator is not inspected
        {"-LANGUAGE:English", "", "", "", true},             // values keep their case
        {"-LANGUAGE:nonexistent", "", "", "", true},
        {"-LANGUAGE:", "", "", "", true},
        {"-LANGUAGE", "", "", "", true},
        {"-LANGUAGE:" + lng, lng, "", "", false}, // an absolute path is probed where it points
        {"-STYLE:Blue", "", "Blue", "", false},
        {"/style=Blue", "", "Blue", "", false},
        {"-STYLE:blue", "", "Blue", "", false}, // a style name matches its file in any case
        {"-STYLE:BLUE", "", "Blue", "", false},
        {"-STYLE:Missing", "", "", "", true},
        {"-STYLE:", "", "", "", true},
        {"-STYLE:../styles/Blue", "", "", "", true}, // a path is no style name
        {"-DIR:" + out, "", "", out, false},
        {"/DIR=" + out, "", "", out, false},
        {"-DIR:" + out + "/keep", "", "", "", true}, // a file is no directory
        {"-DIR:" + program / "missing", "", "", "", true},
        {"-DIR:", "", "", "", true},
    };
    // The three value fields are compared in every case, so a value stored under the wrong option
    // fails the test too.
    for (const auto& c : cases) {
        const CommandLine cmd = Parse({c.arg});
        EXPECT_EQ(cmd.LanguageOverride, c.language) << c.arg;
        EXPECT_EQ(cmd.StyleOverride, c.style) << c.arg;
        EXPECT_EQ(cmd.DestinationDir, c.dir) << c.arg;
        // A dropped value is reported as the complete argument with its option name, and an
        // accepted one must leave the list empty.
        EXPECT_EQ(cmd.DroppedValues,
                  c.dropped ? std::vector<std::string>{c.arg} : std::vector<std::string>{})
            << c.arg;
        // A rejected value must not turn into a file or an unknown option; it belongs in
        // DroppedValues alone.
        EXPECT_FALSE(cmd.FilesOnCommandLine) << c.arg;
        EXPECT_TRUE(cmd.OtherOptions.empty()) << c.arg;
    }
}

TEST_F(CommandLineTest, RelativeDirectoryIsTakenFromTheCurrentDirectory) {
    const kavro::testing::CurrentDir cwd(program.Path());
    // The directory is stored as given and not made absolute, so it keeps its meaning only while
    // the current directory stays the same.
    EXPECT_EQ(Parse({"-DIR:out"}).DestinationDir, "out");
    // This path exists too, but names a file, so the check for a directory refuses it.
    EXPECT_EQ(Parse({"-DIR:jazyky/english.lng"}).DestinationDir, "");
}

TEST_F(CommandLineTest, OtherOptionsAndAProgramsOwnForms) {
    // With default rules anything that begins with "-" is an option, even "-" alone and words with
    // two dashes. Unknown ones keep their order and spelling.
    EXPECT_EQ(Parse({"-XYZ", "-", "--help"}).OtherOptions,
              (std::vector<std::string>{"-XYZ", "-", "--help"}));
    EXPECT_FALSE(Parse({"-XYZ"}).FilesOnCommandLine);

    // Flags and ValueOptions affect the "/" forms only; the "-" forms reach OtherOptions without
    // them.
    CommandLineRules rules;
    rules.Flags = {"HELP"};
    rules.ValueOptions = {"SYNTAX"};
    rules.DashIsFile = true;
    // "/help" matches whatever its case, and "/SYNTAX:cpp" has its separator, so both are options.
    // "/HELPX" matches no flag and becomes the source; "/syntax" lacks a separator and becomes the
    // target. "-SYNTAXcpp" is an option through its dash, and "-" is a file under DashIsFile.
    const CommandLine c =
        Parse({"/help", "/HELPX", "/SYNTAX:cpp", "/syntax", "-SYNTAXcpp", "-"}, rules);
    EXPECT_EQ(c.OtherOptions, (std::vector<std::string>{"/help", "/SYNTAX:cpp", "-SYNTAXcpp"}));
    EXPECT_EQ(c.SourceFile, "/HELPX");
    EXPECT_EQ(c.TargetFile, "-"); // "/syntax" came between and was replaced by "-"
}

TEST_F(CommandLineTest, DoubleDashEndsTheOptionsWhereAProgramSaysSo) {
    // Without the rule "--" is an option like any other.
    EXPECT_EQ(Parse({"--", "-x.pas"}).OtherOptions, (std::vector<std::string>{"--", "-x.pas"}));

    CommandLineRules rules;
    rules.DoubleDashEndsOptions = true;
    // Options before the "--" still count. After it even "/READONLY", an exact option form, is
    // taken as a file and fills the target.
    const CommandLine c = Parse({"-READONLY", "--", "-x.pas", "/READONLY"}, rules);
    EXPECT_TRUE(c.ReadOnlyMode);
    EXPECT_TRUE(c.OtherOptions.empty());
    EXPECT_EQ(c.SourceFile, "-x.pas");
    EXPECT_EQ(c.TargetFile, "/READONLY");
    // The first "--" is used up and stored nowhere; the second is an ordinary file argument.
    EXPECT_EQ(Parse({"--", "--"}, rules).SourceFile, "--"); // only the first ends the options
    // MOREFILES stays in force past the "--", so later arguments become batch lines. "-DIR:x" is
    // one of them: it is never probed and leaves DestinationDir empty.
    const CommandLine batch = Parse({"-MOREFILES", "--", "-a.pas", "-DIR:x"}, rules);
    EXPECT_EQ(batch.BatchLines, (std::vector<std::string>{"-a.pas", "-DIR:x"}));
    EXPECT_EQ(batch.DestinationDir, "");
}
