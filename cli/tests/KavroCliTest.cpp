// kavro-cli as a user runs it: a program folder of its own (the executable, styles/ and jazyky/
// copied from the build), a working folder with sources, and the exit status and both streams.
#include "base/Codepage.h"
#include "base/IniFile.h"
#include "cli/TerminalText.h"
#include "engine/Engine.h"
#include "grammar/GrammarLanguages.h"
#include "i18n/Messages.h"
#include "i18n/QorTranslator.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Sanitizers.h"
#include "tests/support/TestFiles.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

using namespace kavro;
using kavro::testing::ChildProcess;
using kavro::testing::ChildResult;
using kavro::testing::FolderContents;
using kavro::testing::ReadFile;
using kavro::testing::TempDir;
using kavro::testing::WriteFile;
namespace fs = std::filesystem;

namespace {

const std::string BuildDir = KAVRO_BINARY_DIR;

// A message as kavro-cli shows it in a UTF-8 terminal with the given language file.
std::string Say(Msg id, const std::string& languageFile = "english.lng") {
    TQorTranslator translator;
    translator.LoadTemplate(BuildDir + "/jazyky/kavro25.lnd");
    translator.SetLanguageFile(BuildDir + "/jazyky/" + languageFile);
    return Cp1250ToUtf8(translator.TranslateText(MessageText(id)));
}
std::string Say(Msg id, char directive, const std::string& value,
                const std::string& languageFile = "english.lng") {
    return cli::FormatMessageArg(Say(id, languageFile), directive, value);
}

// A line of kavro-cli's error stream.
std::string Line(const std::string& text) {
    return "kavro-cli: " + text + "\n";
}

// Every file below a folder with its bytes and its modification time.
using Snapshot = std::map<std::string, std::pair<std::string, std::int64_t>>;
Snapshot Take(const std::string& folder) {
    Snapshot s;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        struct stat st {};
        stat(entry.path().c_str(), &st);
        s[entry.path().string()] = {ReadFile(entry.path().string()),
                                    st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec};
    }
    return s;
}

// The pages below a folder by their path relative to it.
std::map<std::string, std::string> Pages(const std::string& folder) {
    std::map<std::string, std::string> pages;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            pages[fs::relative(entry.path(), folder).string()] = ReadFile(entry.path().string());
    return pages;
}

class KavroCliTest : public ::testing::Test {
protected:
    void SetUp() override {
        signal(SIGPIPE, SIG_IGN); // a child that does not read its input
        fs::create_directories(program);
        fs::copy_file(BuildDir + "/kavro-cli", program + "/kavro-cli");
        fs::copy(BuildDir + "/styles", program + "/styles", fs::copy_options::recursive);
        fs::copy(BuildDir + "/jazyky", program + "/jazyky", fs::copy_options::recursive);
        fs::create_directories(work);
        before = Take(program);
    }
    // kavro-cli never writes kavro.ini or a style file: the program folder is as it was.
    void TearDown() override {
        EXPECT_TRUE(Take(program) == before) << "the program folder changed";
    }

    // A settings file dated in the past, so that any rewrite would show in its time.
    void WriteSettings(const std::string& content) {
        dir.Write("prog/kavro.ini", content);
        const timespec past[2] = {{1000000000, 0}, {1000000000, 0}};
        utimensat(AT_FDCWD, (program + "/kavro.ini").c_str(), past, 0);
        before = Take(program);
    }
    std::string Source(const std::string& name, const std::string& content = "begin end.\r\n") {
        return dir.Write("work/" + name, content);
    }
    std::string Work(const std::string& name) const { return work + "/" + name; }
    bool Exists(const std::string& name) const { return fs::exists(Work(name)); }

    std::vector<std::string> Environment(std::vector<std::string> locale = {"LC_ALL=C.UTF-8"}) {
        locale.push_back("PATH=/usr/bin:/bin");
        return locale;
    }
    ChildResult Run(const std::vector<std::string>& args, const std::string& input = "",
                    const std::vector<std::string>& locale = {"LC_ALL=C.UTF-8"}) {
        return ChildProcess(program + "/kavro-cli", args, work, Environment(locale), input)
            .Finish();
    }
    // The page of one conversion in a fresh folder, for comparing settings.
    std::string PageOf(const std::vector<std::string>& options, const std::string& name,
                       const std::string& content) {
        const std::string folder = "cmp" + std::to_string(++pageRuns);
        dir.Write("work/" + folder + "/" + name, content);
        std::vector<std::string> args = options;
        args.push_back(folder + "/" + name);
        args.push_back(folder + "/page");
        const ChildResult r = Run(args);
        EXPECT_EQ(r.Status, 0) << r.Err;
        return ReadFile(Work(folder + "/page"));
    }

    TempDir dir;
    const std::string program = dir / "prog";
    const std::string work = dir / "work";
    Snapshot before;
    int pageRuns = 0;
};

const std::string Pascal = "program P;\r\n{ comment }\r\nbegin\r\n  x := 'text' + 42;\r\nend.\r\n";

} // namespace

TEST_F(KavroCliTest, HelpAndVersion) {
    for (const std::string arg : {"-HELP", "--help", "-h", "/help", "-help"}) {
        const ChildResult r = Run({arg});
        EXPECT_EQ(r.Status, 0) << arg;
        EXPECT_TRUE(
            r.Out.starts_with(Say(Msg::CliUsage) + "\n  " + Say(Msg::CliUsageSingle) + "\n"))
            << arg << "\n"
            << r.Out;
        EXPECT_NE(r.Out.find("  -JOBS:...      " + Say(Msg::CliOptJobs) + "\n"), std::string::npos)
            << r.Out;
        EXPECT_EQ(r.Err, "") << arg;
    }
    // Option names stay; their descriptions follow the interface language.
    WriteSettings("[Obecne]\r\nJazyk=czech.lng\r\n");
    const ChildResult czech = Run({"-HELP"});
    EXPECT_TRUE(czech.Out.starts_with("Použití:\n")) << czech.Out;
    EXPECT_NE(czech.Out.find("  -READONLY      nezapisovat nastavení ani styly\n"),
              std::string::npos)
        << czech.Out;

    for (const std::string arg : {"-VERSION", "--version", "/Version"}) {
        const ChildResult r = Run({arg});
        EXPECT_EQ(r.Status, 0) << arg;
        EXPECT_EQ(r.Out, "Kavro 2.5\n") << arg;
        EXPECT_EQ(r.Err, "") << arg;
    }
}

TEST_F(KavroCliTest, UsageErrorsConvertNothing) {
    Source("a.pas");
    std::string syntaxes = "Valid values: auto, asm, cpp, java, js, pascal, vbs, vb, text, 0-8";
    for (const GrammarLanguage& grammar : GrammarLanguages())
        syntaxes.append(", ").append(grammar.Name);
    const std::string encodings = "Valid values: auto, cp1250, windows-1250, utf8, utf-8";
    const std::string jobs = "Valid values: the numbers 1 to 1024";
    const std::string styles = "Styles: ClassicBlue, Dark, Daylight, Midnight, Normal, Print";
    const std::string languages = "Interface languages: czech.lng, english.lng";
    const struct {
        std::vector<std::string> args;
        Msg message;
        std::string argument; // as written
        std::string detail;   // the line after the message, if any
    } cases[] = {
        {{"-XYZ", "a.pas"}, Msg::CliUnknownOption, "-XYZ", ""},
        {{"a.pas", "--verbose"}, Msg::CliUnknownOption, "--verbose", ""},
        {{"-SYNTAX:cobol", "a.pas"}, Msg::CliBadValue, "-SYNTAX:cobol", syntaxes},
        {{"-SYNTAX:9", "a.pas"}, Msg::CliBadValue, "-SYNTAX:9", syntaxes},
        {{"-SYNTAX", "a.pas"}, Msg::CliBadValue, "-SYNTAX", syntaxes},
        {{"--syntax=cobol", "a.pas"}, Msg::CliBadValue, "--syntax=cobol", syntaxes},
        {{"--syntax", "cobol", "a.pas"}, Msg::CliBadValue, "--syntax cobol", syntaxes},
        {{"-FORMAT:pdf", "a.pas"}, Msg::CliBadValue, "-FORMAT:pdf", "Valid values: html, xhtml"},
        {{"--format", "pdf", "a.pas"},
         Msg::CliBadValue,
         "--format pdf",
         "Valid values: html, xhtml"},
        {{"-METHOD:bold", "a.pas"},
         Msg::CliBadValue,
         "-METHOD:bold",
         "Valid values: tags, style, class"},
        {{"-ENCODING:latin2", "a.pas"}, Msg::CliBadValue, "-ENCODING:latin2", encodings},
        {{"-ENCODING", "a.pas"}, Msg::CliBadValue, "-ENCODING", encodings},
        {{"-JOBS:0", "-MOREFILES", "*.pas"}, Msg::CliBadValue, "-JOBS:0", jobs},
        {{"-JOBS:many", "-MOREFILES", "*.pas"}, Msg::CliBadValue, "-JOBS:many", jobs},
        {{"--jobs=100000", "-MOREFILES", "*.pas"}, Msg::CliBadValue, "--jobs=100000", jobs},
        // A long option at the end has no value.
        {{"a.pas", "--syntax"}, Msg::CliMissingValue, "--syntax", ""},
        {{"-MOREFILES", "*.pas", "--dir"}, Msg::CliMissingValue, "--dir", ""},
        // A target folder that is not there would put the pages beside their sources.
        {{"-DIR:missing", "-MOREFILES", "*.pas"}, Msg::CliNoSuchFolder, "missing", ""},
        {{"--dir", "missing", "-MOREFILES", "*.pas"}, Msg::CliNoSuchFolder, "missing", ""},
        {{"-DIR:a.pas", "-MOREFILES", "*.pas"}, Msg::CliNotAFolder, "a.pas", ""},
        {{"--dir=", "-MOREFILES", "*.pas"}, Msg::CliMissingValue, "--dir=", ""},
        // A style or a language without a name asks for one, however it is written, and lists
        // what there is.
        {{"-STYLE", "a.pas"}, Msg::CliMissingValue, "-STYLE", styles},
        {{"-STYLE:", "a.pas"}, Msg::CliMissingValue, "-STYLE:", styles},
        {{"--style=", "a.pas"}, Msg::CliMissingValue, "--style=", styles},
        {{"/STYLE=", "a.pas"}, Msg::CliMissingValue, "/STYLE=", styles},
        {{"-LANGUAGE", "a.pas"}, Msg::CliMissingValue, "-LANGUAGE", languages},
        {{"--language=", "a.pas"}, Msg::CliMissingValue, "--language=", languages},
        {{"-", "page.html"}, Msg::CliBadValue, "-", ""},
        {{"-MOREFILES", "-"}, Msg::CliBadValue, "-", ""},
        // A third file would replace the second: "kavro-cli *.pas" must not drop files.
        {{"a.pas", "b.pas", "c.pas"}, Msg::CliTooManyFiles, "c.pas", ""},
        {{"-READONLY", "a.pas", "x.htm", "c.htm", "d.htm"}, Msg::CliTooManyFiles, "c.htm", ""},
        // The tags method has no place in XHTML pages.
        {{"-FORMAT:xhtml", "-METHOD:tags", "a.pas"}, Msg::CliXhtmlTags, "-METHOD:tags", ""},
        {{"--method=TAGS", "--format=xhtml", "a.pas"}, Msg::CliXhtmlTags, "--method=TAGS", ""},
        {{"--method", "tags", "--format=xhtml", "a.pas"}, Msg::CliXhtmlTags, "--method tags", ""},
        {{"-METHOD:tags", "-FORMAT:xhtml", "-"}, Msg::CliXhtmlTags, "-METHOD:tags", ""},
    };
    for (const auto& c : cases) {
        const ChildResult r = Run(c.args);
        EXPECT_EQ(r.Status, 2) << c.argument;
        EXPECT_EQ(r.Out, "") << c.argument;
        EXPECT_EQ(r.Err, Line(Say(c.message, 's', c.argument)) +
                             (c.detail.empty() ? "" : Line(c.detail)) +
                             Line(Say(Msg::CliSeeHelp, 's', "-HELP")));
        EXPECT_EQ(fs::directory_iterator(work)->path().filename(), "a.pas");
        EXPECT_EQ(std::distance(fs::directory_iterator(work), fs::directory_iterator()), 1)
            << c.argument;
    }
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, {"-READONLY", "-MOREFILES"}, {"-STYLE:Dark"}}) {
        const ChildResult r = Run(args);
        EXPECT_EQ(r.Status, 2);
        EXPECT_EQ(r.Out, "");
        EXPECT_EQ(r.Err, Line(Say(Msg::CliNoSource)) + Line(Say(Msg::CliSeeHelp, 's', "-HELP")));
    }
}

TEST_F(KavroCliTest, MessagesFollowTheInterfaceLanguageAndTheTerminal) {
    Source("a.pas");
    const std::string converted = "kavro-cli: Soubor byl úspěšně zkonvertován.\n";
    // The locale chooses the language while the settings say "Autodetekce".
    EXPECT_EQ(Run({"a.pas"}).Err, Line(Say(Msg::FileConverted)));
    EXPECT_EQ(Run({"a.pas"}, "", {"LANG=cs_CZ.UTF-8"}).Err, converted);
    EXPECT_EQ(Run({"a.pas"}, "", {"LC_ALL=sk_SK.UTF-8", "LANG=en_US.UTF-8"}).Err, converted);

    WriteSettings("[Obecne]\r\nJazyk=czech.lng\r\n");
    EXPECT_EQ(Run({"a.pas"}).Err, converted);
    EXPECT_EQ(Run({"-LANGUAGE:english", "a.pas"}).Err, Line(Say(Msg::FileConverted)));
    const ChildResult noLanguage = Run({"-LANGUAGE:nonexistent", "a.pas"});
    EXPECT_EQ(noLanguage.Status, 2);
    EXPECT_TRUE(noLanguage.Err.starts_with("kavro-cli: Jazyk rozhraní nonexistent neexistuje.\n"
                                           "kavro-cli: Jazyky rozhraní: czech.lng, english.lng\n"))
        << noLanguage.Err;

    // A terminal without these letters gets them spelt in what it has.
    const ChildResult ascii = Run({"-XYZ"}, "", {"LC_ALL=C"});
    EXPECT_EQ(ascii.Status, 2);
    EXPECT_TRUE(ascii.Err.starts_with("kavro-cli: Nezn")) << ascii.Err;
    for (const char c : ascii.Err)
        EXPECT_LT(static_cast<unsigned char>(c), 0x80) << ascii.Err;

    // A language file that is missing falls back to czech.lng.
    WriteSettings("[Obecne]\r\nJazyk=klingon.lng\r\n");
    EXPECT_EQ(Run({"a.pas"}).Err, converted);
}

// Every message of the error stream starts with the program's name and follows the interface
// language, the libraries' errors too; a name is said once, and success goes unsaid with -q.
TEST_F(KavroCliTest, MessagesInCzechAndEnglish) {
    Source("a.pas");
    Source("page.htm", "<p>\r\n");
    fs::create_directories(Work("folder"));
    const struct {
        std::vector<std::string> args;
        int status;
        std::string english, czech; // the error stream
    } cases[] = {
        {{"a.pas"},
         0,
         "kavro-cli: The file was converted successfully.\n",
         "kavro-cli: Soubor byl úspěšně zkonvertován.\n"},
        {{"-q", "a.pas"}, 0, "", ""},
        {{"--quiet", "-MOREFILES", "a.pas"}, 0, "", ""},
        {{"-MOREFILES", "a.pas"},
         0,
         "kavro-cli: 1 file converted.\n",
         "kavro-cli: Zkonvertován 1 soubor.\n"},
        {{"missing.pas"},
         1,
         "kavro-cli: Unable to open missing.pas: No such file or directory\n"
         "kavro-cli: Errors occurred during the conversion. Some files were not converted.\n",
         "kavro-cli: Nelze otevřít missing.pas: soubor nebo adresář neexistuje\n"
         "kavro-cli: Při konverzi se vyskytly chyby. Některé soubory nebyly zkonvertovány.\n"},
        {{"-q", "folder", "-"},
         1,
         "kavro-cli: Unable to open folder: Is a directory\n"
         "kavro-cli: Errors occurred during the conversion. Some files were not converted.\n",
         "kavro-cli: Nelze otevřít folder: je to adresář\n"
         "kavro-cli: Při konverzi se vyskytly chyby. Některé soubory nebyly zkonvertovány.\n"},
        // The page's name is another file's: the source follows in brackets.
        {{"a.pas", "nofolder/a.html"},
         1,
         "kavro-cli: Unable to create nofolder/a.html: No such file or directory (a.pas)\n"
         "kavro-cli: Errors occurred during the conversion. Some files were not converted.\n",
         "kavro-cli: Nelze vytvořit nofolder/a.html: soubor nebo adresář neexistuje (a.pas)\n"
         "kavro-cli: Při konverzi se vyskytly chyby. Některé soubory nebyly zkonvertovány.\n"},
        {{"a.pas", "a.pas"},
         1,
         "kavro-cli: Unable to write to a.pas: it is the source file\n"
         "kavro-cli: Errors occurred during the conversion. Some files were not converted.\n",
         "kavro-cli: Nelze zapisovat do a.pas: je to zdrojový soubor\n"
         "kavro-cli: Při konverzi se vyskytly chyby. Některé soubory nebyly zkonvertovány.\n"},
        {{"page.htm"},
         3,
         "kavro-cli: page.htm: the programming language was not recognised; name it with "
         "--syntax=.\n",
         "kavro-cli: page.htm: programovací jazyk nebyl rozpoznán; zadejte ho volbou --syntax=.\n"},
        {{"--format", "pdf", "a.pas"},
         2,
         "kavro-cli: Invalid option value: --format pdf\nkavro-cli: Valid values: html, xhtml\n"
         "kavro-cli: For help, run -HELP.\n",
         "kavro-cli: Neplatná hodnota volby: --format pdf\nkavro-cli: Platné hodnoty: html, xhtml\n"
         "kavro-cli: Nápovědu vypíše -HELP.\n"},
        {{"--dir=out", "-MOREFILES", "a.pas"},
         2,
         "kavro-cli: The folder out does not exist.\nkavro-cli: For help, run -HELP.\n",
         "kavro-cli: Adresář out neexistuje.\nkavro-cli: Nápovědu vypíše -HELP.\n"},
        {{"-XYZ"},
         2,
         "kavro-cli: Unknown option: -XYZ\nkavro-cli: For help, run -HELP.\n",
         "kavro-cli: Neznámá volba: -XYZ\nkavro-cli: Nápovědu vypíše -HELP.\n"},
    };
    for (const auto& c : cases) {
        for (const auto& [language, expected] :
             {std::pair{"english", c.english}, std::pair{"czech", c.czech}}) {
            std::vector<std::string> args = {std::string("--language=") + language};
            args.insert(args.end(), c.args.begin(), c.args.end());
            fs::remove(Work("a.html"));
            const ChildResult r = Run(args);
            EXPECT_EQ(r.Status, c.status) << language << " " << c.args.front();
            EXPECT_EQ(r.Err, expected) << language << " " << c.args.front();
            EXPECT_EQ(r.Out, "") << language << " " << c.args.front();
        }
    }
}

TEST_F(KavroCliTest, SingleFileOutcomes) {
    Source("a.pas");
    Source("page.htm", "<p>\r\n");
    dir.Write("work/sub/b.pas", "x\r\n");
    const struct {
        std::vector<std::string> args;
        int status;
        std::string err;
        std::vector<std::string> made, notMade;
    } cases[] = {
        {{"a.pas"}, 0, Line(Say(Msg::FileConverted)), {"a.html"}, {}},
        {{"a.pas", "b.htm"}, 0, Line(Say(Msg::FileConverted)), {"b.htm"}, {"a.html"}},
        {{Work("sub/b.pas")}, 0, Line(Say(Msg::FileConverted)), {"sub/b.html"}, {}},
        {{"/READONLY", "sub/b.pas"}, 0, Line(Say(Msg::FileConverted)), {"sub/b.html"}, {}},
        {{"page.htm"}, 3, Line(Say(Msg::CliNotRecognised, 's', "page.htm")), {}, {"page.html"}},
        {{"-SYNTAX:pascal", "page.htm"}, 0, Line(Say(Msg::FileConverted)), {"page.html"}, {}},
        {{"a.pas", "a.pas"}, 1, "", {}, {"a.html"}}, // the source is never its own target
        {{"a.pas", "nofolder/a.html"}, 1, "", {}, {"nofolder"}},
    };
    for (const auto& c : cases) {
        for (const auto& name : {"a.html", "b.htm", "c.htm", "sub/b.html", "page.html"})
            fs::remove(Work(name));
        const ChildResult r = Run(c.args);
        const std::string shown = c.args.back();
        EXPECT_EQ(r.Status, c.status) << shown << "\n" << r.Err;
        EXPECT_EQ(r.Out, "") << shown;
        if (c.status == 1) {
            // The error's own text, naming the source once, then the summary.
            const std::string source = c.args[c.args.size() - 2];
            EXPECT_TRUE(r.Err.starts_with("kavro-cli: ")) << r.Err;
            EXPECT_NE(r.Err.find(source), std::string::npos) << r.Err;
            EXPECT_TRUE(r.Err.ends_with("\n" + Line(Say(Msg::ConversionErrors)))) << shown << "\n"
                                                                                  << r.Err;
        } else {
            EXPECT_EQ(r.Err, c.err) << shown;
        }
        for (const auto& name : c.made)
            EXPECT_TRUE(Exists(name)) << shown << ": " << name;
        for (const auto& name : c.notMade)
            EXPECT_FALSE(Exists(name)) << shown << ": " << name;
    }
    EXPECT_EQ(ReadFile(Work("a.pas")), "begin end.\r\n");
    EXPECT_EQ(Run({"missing.pas"}).Status, 1);
}

TEST_F(KavroCliTest, SyntaxFormatAndMethodOverrideTheSettings) {
    const std::string pascal = PageOf({}, "prog.pas", Pascal);
    EXPECT_EQ(PageOf({"-SYNTAX:pascal"}, "prog.pas", Pascal), pascal);
    EXPECT_EQ(PageOf({"-SYNTAX:5"}, "prog.pas", Pascal), pascal);
    EXPECT_EQ(PageOf({"-SYNTAX:auto"}, "prog.pas", Pascal), pascal);
    const std::string text = PageOf({"-SYNTAX:text"}, "prog.pas", Pascal);
    EXPECT_NE(text, pascal);
    EXPECT_EQ(PageOf({"-syntax=8"}, "prog.pas", Pascal), text);
    EXPECT_EQ(PageOf({"/SYNTAX:TEXT"}, "prog.pas", Pascal), text);
    EXPECT_NE(PageOf({"-SYNTAX:cpp"}, "prog.pas", Pascal), pascal);

    // The defaults: an HTML page, CSS classes.
    EXPECT_TRUE(pascal.starts_with("<html>")) << pascal;
    EXPECT_NE(pascal.find("class=\""), std::string::npos);
    const std::string xhtml = PageOf({"-FORMAT:xhtml"}, "prog.pas", Pascal);
    EXPECT_TRUE(xhtml.starts_with("<?xml")) << xhtml;
    EXPECT_EQ(PageOf({"-FORMAT:HTML"}, "prog.pas", Pascal), pascal);
    const std::string tags = PageOf({"-METHOD:tags"}, "prog.pas", Pascal);
    EXPECT_EQ(tags.find("class=\""), std::string::npos) << tags;
    EXPECT_EQ(tags.find("<style"), std::string::npos) << tags;
    const std::string inlineCss = PageOf({"-METHOD:style"}, "prog.pas", Pascal);
    EXPECT_NE(inlineCss.find("style=\""), std::string::npos) << inlineCss;
    EXPECT_EQ(PageOf({"-METHOD:class"}, "prog.pas", Pascal), pascal);

    // The same choices stored in the settings give the same pages.
    WriteSettings("[Obecne]\r\nProgramovaci jazyk=8\r\n[Konverze]\r\nXHTML=Ne\r\n");
    EXPECT_EQ(PageOf({}, "prog.pas", Pascal), text);
    EXPECT_EQ(PageOf({"-SYNTAX:0"}, "prog.pas", Pascal), pascal);
    WriteSettings("[Obecne]\r\nProgramovaci jazyk=12\r\n"); // out of range: detection
    EXPECT_EQ(PageOf({}, "prog.pas", Pascal), pascal);
    // A grammar the program lacks leaves the stored index; one it has converts as -SYNTAX: does.
    WriteSettings("[Obecne]\r\nProgramovaci jazyk=8\r\nGramatika=no-such-grammar\r\n");
    EXPECT_EQ(PageOf({}, "prog.pas", Pascal), text);
    for (const GrammarLanguage& grammar : GrammarLanguages()) {
        const std::string name(grammar.Name);
        WriteSettings("[Obecne]\r\nProgramovaci jazyk=0\r\nGramatika=" + name + "\r\n");
        EXPECT_EQ(PageOf({}, "prog.pas", Pascal), PageOf({"-SYNTAX:" + name}, "prog.pas", Pascal))
            << name;
        EXPECT_EQ(PageOf({"-SYNTAX:pascal"}, "prog.pas", Pascal), pascal) << name;
    }
    WriteSettings("[Konverze]\r\nXHTML=Ano\r\nMetoda zvyrazneni=0\r\n");
    const std::string storedXhtmlTags = PageOf({}, "prog.pas", Pascal);
    EXPECT_TRUE(storedXhtmlTags.starts_with("<?xml"));
    EXPECT_EQ(storedXhtmlTags.find("class=\""), std::string::npos);
    // A stored tags method gives XHTML pages inline CSS: font and b are not XHTML 1.0 Strict.
    EXPECT_EQ(storedXhtmlTags, PageOf({"-METHOD:style"}, "prog.pas", Pascal));
    EXPECT_EQ(storedXhtmlTags.find("<font"), std::string::npos) << storedXhtmlTags;
    EXPECT_EQ(PageOf({"-FORMAT:html", "-METHOD:class"}, "prog.pas", Pascal), pascal);
}

TEST_F(KavroCliTest, EncodingComesFromTheSettingsOrTheOption) {
    const std::string czech =
        "// P\xC5\x99\xC3\xADli\xC5\xA1 \xC5\xBElu\xC5\xA5ou\xC4\x8Dk\xC3\xBD\r\n";
    const std::string cp1250 = "// P\xF8\xEDli\x9A \x9Elu\x9Dou\xE8k\xFD\r\n";
    const auto declares = [](const std::string& page) {
        return page.find("charset=UTF-8\">") != std::string::npos ? "UTF-8" : "windows-1250";
    };
    const struct {
        std::string ini; // [Konverze] lines
        std::vector<std::string> options;
        const char* utf8Source;
        const char* cp1250Source;
    } cases[] = {
        {"", {}, "UTF-8", "windows-1250"},
        {"", {"-ENCODING:auto"}, "UTF-8", "windows-1250"},
        {"", {"-ENCODING:cp1250"}, "windows-1250", "windows-1250"},
        {"", {"-encoding=Windows-1250"}, "windows-1250", "windows-1250"},
        {"", {"-ENCODING:utf8"}, "UTF-8", "UTF-8"},
        {"", {"/ENCODING:UTF-8"}, "UTF-8", "UTF-8"},
        {"Kodovani zdroje=UTF-8\r\n", {}, "UTF-8", "UTF-8"},
        {"Kodovani zdroje=Windows-1250\r\n", {}, "windows-1250", "windows-1250"},
        {"Kodovani zdroje=Windows-1250\r\n", {"-ENCODING:auto"}, "UTF-8", "windows-1250"},
        {"Kodovani zdroje=latin2\r\n", {}, "UTF-8", "windows-1250"},
    };
    for (const auto& c : cases) {
        WriteSettings("[Konverze]\r\n" + c.ini);
        const std::string label = c.ini + (c.options.empty() ? "" : c.options[0]);
        const std::string utf8Page = PageOf(c.options, "u.cpp", czech);
        EXPECT_STREQ(declares(utf8Page), c.utf8Source) << label;
        EXPECT_NE(utf8Page.find(czech.substr(3, czech.size() - 5)), std::string::npos)
            << label; // the bytes unchanged
        EXPECT_STREQ(declares(PageOf(c.options, "w.cpp", cp1250)), c.cp1250Source) << label;
    }
    // A pipe decides by its bytes, as a file does.
    WriteSettings("");
    const ChildResult r = Run({"-SYNTAX:cpp", "-"}, czech);
    EXPECT_EQ(r.Status, 0) << r.Err;
    EXPECT_STREQ(declares(r.Out), "UTF-8");
}

TEST_F(KavroCliTest, StyleExtensionAndLanguageComeFromSettingsAndOverrides) {
    const std::string normal = PageOf({}, "prog.pas", Pascal);
    const std::string dark = PageOf({"-STYLE:Dark"}, "prog.pas", Pascal);
    EXPECT_NE(dark, normal);
    EXPECT_EQ(PageOf({"/style=Dark"}, "prog.pas", Pascal), dark);
    EXPECT_EQ(PageOf({"--style=Dark"}, "prog.pas", Pascal), dark);
    // A style name finds its file in any letter case.
    EXPECT_EQ(PageOf({"-STYLE:dark"}, "prog.pas", Pascal), dark);
    EXPECT_EQ(PageOf({"--style=DARK"}, "prog.pas", Pascal), dark);
    // A name that names no style, or a path, is a usage error that lists the styles there are.
    Source("a.pas");
    for (const std::string name : {"Missing", "../styles/Dark"}) {
        const ChildResult r = Run({"-STYLE:" + name, "a.pas"});
        EXPECT_EQ(r.Status, 2) << name;
        EXPECT_EQ(r.Err, Line(Say(Msg::CliNoSuchStyle, 's', name)) +
                             Line(Say(Msg::CliStylesPresent, 's',
                                      "ClassicBlue, Dark, Daylight, Midnight, Normal, Print")) +
                             Line(Say(Msg::CliSeeHelp, 's', "-HELP")));
        EXPECT_FALSE(Exists("a.html")) << name;
    }

    WriteSettings("[Obecne]\r\nStyl zvyrazneni=Dark\r\nHTML koncovka=htm\r\n");
    EXPECT_EQ(Run({"-MOREFILES", "a.pas"}).Status, 0);
    EXPECT_TRUE(Exists("a.htm"));
    fs::remove(Work("a.htm"));
    EXPECT_EQ(Run({"a.pas"}).Status, 0);
    EXPECT_TRUE(Exists("a.htm"));
    EXPECT_FALSE(Exists("a.html"));
    EXPECT_EQ(PageOf({}, "prog.pas", Pascal), dark);
    EXPECT_EQ(PageOf({"-STYLE:Normal"}, "prog.pas", Pascal), normal);

    // The class names and the generator follow the interface language.
    WriteSettings("[Obecne]\r\nJazyk=czech.lng\r\n");
    const std::string czech = PageOf({}, "prog.pas", Pascal);
    EXPECT_NE(czech.find(".KlicoveSlovo {"), std::string::npos) << czech;
    const std::string english = PageOf({"-LANGUAGE:english.lng"}, "prog.pas", Pascal);
    EXPECT_EQ(english.find("KlicoveSlovo"), std::string::npos) << english;
    EXPECT_NE(english, czech);
    EXPECT_NE(czech.find("content=\"Kavro 2.5"), std::string::npos) << czech;
}

TEST_F(KavroCliTest, TheTranslatedCaptionNamesTheProgram) {
    // A language file of the user's that renames the program and its class names.
    std::string lng = ReadFile(BuildDir + "/jazyky/english.lng");
    const auto caption = lng.find("\n1=Kavro\r\n");
    ASSERT_NE(caption, std::string::npos);
    lng.replace(caption, 10, "\n1=Kavro Test\r\n");
    const std::string custom = dir.Write("own/custom.lng", lng);

    const ChildResult version = Run({"-LANGUAGE:" + custom, "-VERSION"});
    EXPECT_EQ(version.Out, "Kavro Test 2.5\n");
    const std::string page = PageOf({"-LANGUAGE:" + custom}, "prog.pas", Pascal);
    EXPECT_NE(page.find("content=\"Kavro Test 2.5"), std::string::npos) << page;
    std::string plain = page;
    plain.replace(plain.find("Kavro Test 2.5"), 14, "Kavro 2.5");
    EXPECT_EQ(plain, PageOf({"-LANGUAGE:english"}, "prog.pas", Pascal));
}

TEST_F(KavroCliTest, FaultyLanguageFiles) {
    Source("a.pas");
    std::string lng = ReadFile(BuildDir + "/jazyky/english.lng");
    // A language file without a line for a message: the Czech text, not an empty line.
    const auto line = lng.find("\n324=");
    ASSERT_NE(line, std::string::npos);
    std::string partial = lng;
    partial.erase(line + 1, partial.find('\n', line + 1) - line);
    dir.Write("prog/jazyky/partial.lng", partial);
    // A line whose number is no number: the translator's error names the file and the line, and
    // kavro-cli goes on with every other line of the file.
    const std::string brokenText = "12a=x\r\n" + lng;
    dir.Write("prog/jazyky/broken.lng", brokenText);
    before = Take(program);

    const ChildResult r = Run({"-LANGUAGE:partial", "a.pas"});
    EXPECT_EQ(r.Status, 0);
    EXPECT_EQ(r.Err, "kavro-cli: Soubor byl úspěšně zkonvertován.\n");
    fs::remove(Work("a.html"));

    const std::string error = "kavro-cli: '12A' is not a valid integer value (" + program +
                              "/jazyky/broken.lng, line 1)\n";
    for (const std::string command : {"-HELP", "a.pas"}) {
        const ChildResult broken = Run({"-LANGUAGE:broken", command});
        EXPECT_EQ(broken.Status, 0) << command;
        // The bad line comes first: the texts are those of the lines after it.
        EXPECT_EQ(broken.Err, error + (command == "a.pas" ? Line(Say(Msg::FileConverted)) : ""))
            << command;
        EXPECT_EQ(broken.Out, command == "a.pas" ? "" : Run({"-LANGUAGE:english", "-HELP"}).Out);
    }
    EXPECT_TRUE(Exists("a.html"));
    fs::remove(Work("a.html"));
    // A bad line further down keeps the translations before it.
    dir.Write("prog/jazyky/broken.lng", lng + "12a=x\r\n");
    before = Take(program);
    const ChildResult late = Run({"-LANGUAGE:broken", "a.pas"});
    EXPECT_EQ(late.Status, 0);
    EXPECT_TRUE(late.Err.starts_with("kavro-cli: '12A' is not a valid integer value ("))
        << late.Err;
    EXPECT_TRUE(late.Err.ends_with(Line(Say(Msg::FileConverted)))) << late.Err;

    // A broken template: reported with its line, and the help is still shown.
    std::string lnd = ReadFile(program + "/jazyky/kavro25.lnd");
    const auto item = lnd.find("\n1");
    ASSERT_NE(item, std::string::npos);
    lnd.insert(item + 1, "7x: MESSAGE \"bad\"\r\n");
    const std::size_t lineNo = static_cast<std::size_t>(
        std::count(lnd.begin(), lnd.begin() + static_cast<std::ptrdiff_t>(item) + 1, '\n') + 1);
    dir.Write("prog/jazyky/kavro25.lnd", lnd);
    before = Take(program);
    const ChildResult help = Run({"-HELP"});
    EXPECT_EQ(help.Status, 0);
    // Without a template every text is the Czech one.
    EXPECT_EQ(help.Err, "kavro-cli: „7x“ není platné celé číslo (" + program +
                            "/jazyky/kavro25.lnd, řádek " + std::to_string(lineNo) + ")\n");
    EXPECT_NE(help.Out, "");
}

// A value in a style file that does not convert names the style file and the key, not the
// source; nothing is written.
// Style files are named in UTF-8; a style name is the program's Windows-1250 text (kavro.ini
// keeps it so), and a file an older program named in Windows-1250 is found too.
TEST_F(KavroCliTest, StyleNamesAreUtf8FileNames) {
    const std::string dark = PageOf({"-STYLE:Dark"}, "prog.pas", Pascal);
    const std::string darkFile = ReadFile(program + "/styles/Dark.ini");
    dir.Write("prog/styles/M\xC5\xAFj styl.ini", darkFile); // "Můj styl" in UTF-8
    dir.Write("prog/styles/Star\xFD.ini", darkFile);        // "Starý" in Windows-1250
    dir.Write("prog/styles/\xCE\x9B.ini", darkFile);        // Greek lambda: no such style
    dir.Write("prog/styles/Tmav\xC3\xBD.ini", "[Komentar]\r\nFont.Color=tmav\xE1\r\n");
    before = Take(program);
    for (const std::string option :
         {"-STYLE:M\xC5\xAFj styl", "--style=m\xC5\xAFj STYL", "-STYLE:Star\xC3\xBD"})
        EXPECT_EQ(PageOf({option}, "prog.pas", Pascal), dark) << option;
    WriteSettings("[Obecne]\r\nStyl zvyrazneni=M\xF9j styl\r\n");
    EXPECT_EQ(PageOf({}, "prog.pas", Pascal), dark);

    // Listed in the terminal's encoding; a name the code page cannot hold is no style.
    const std::string styles = Say(Msg::CliStylesPresent, 's',
                                   "ClassicBlue, Dark, Daylight, Midnight, M\xC5\xAFj styl, "
                                   "Normal, Print, Star\xC3\xBD, Tmav\xC3\xBD");
    const ChildResult help = Run({"-HELP"});
    EXPECT_NE(help.Out.find(styles + "\n"), std::string::npos) << help.Out;
    const ChildResult lambda = Run({"-STYLE:\xCE\x9B", "a.pas"});
    EXPECT_EQ(lambda.Status, 2);
    EXPECT_EQ(lambda.Err, Line(Say(Msg::CliNoSuchStyle, 's', "\xCE\x9B")) + Line(styles) +
                              Line(Say(Msg::CliSeeHelp, 's', "-HELP")));

    // An error names the file in UTF-8, the value from the file too.
    Source("a.pas", Pascal);
    const ChildResult bad = Run({"-STYLE:Tmav\xC3\xBD", "a.pas"});
    EXPECT_EQ(bad.Status, 1);
    EXPECT_EQ(bad.Err, Line("'tmav\xC3\xA1' is not a valid integer value (" + program +
                            "/styles/Tmav\xC3\xBD.ini, [Komentar] Font.Color)") +
                           Line(Say(Msg::ConversionErrors)));
}

TEST_F(KavroCliTest, BrokenStyleFileIsNamed) {
    Source("a.pas", Pascal);
    dir.Write("prog/styles/Bad.ini", "[Klicove slovo]\r\nFont.Color=nonsense\r\n");
    before = Take(program);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"-STYLE:Bad", "a.pas"},
          std::vector<std::string>{"-STYLE:Bad", "-MOREFILES", "a.pas"}}) {
        const ChildResult r = Run(args);
        EXPECT_EQ(r.Status, 1);
        EXPECT_EQ(r.Err, "kavro-cli: 'nonsense' is not a valid integer value (" + program +
                             "/styles/Bad.ini, [Klicove slovo] Font.Color)\n" +
                             Line(Say(Msg::ConversionErrors)));
        EXPECT_FALSE(Exists("a.html"));
    }
}

// A fifo as kavro.ini or as the style file counts as missing: nothing waits for a writer.
TEST_F(KavroCliTest, FifoAsSettingsOrStyleFileIsMissing) {
    Source("a.pas", Pascal);
    const std::string page = PageOf({}, "a.pas", Pascal);
    for (const std::string name : {"kavro.ini", "styles/Normal.ini"}) {
        SCOPED_TRACE(name);
        const std::string path = program + "/" + name;
        fs::remove(path);
        ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
        before = Take(program);
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"-HELP"}, std::vector<std::string>{"a.pas"}}) {
            const ChildResult r =
                ChildProcess(program + "/kavro-cli", args, work, Environment()).Finish(10000);
            EXPECT_EQ(r.Status, 0) << args[0] << r.Err;
        }
        EXPECT_TRUE(fs::is_fifo(path));
        if (name == "kavro.ini") {
            EXPECT_EQ(ReadFile(Work("a.html")), page);
        }
        fs::remove(path);
        if (name != "kavro.ini") fs::copy_file(BuildDir + "/" + name, path);
    }
    before = Take(program);
}

// Failures the shell sees: a help that cannot be written, a page into its own input.
TEST_F(KavroCliTest, FailuresAreNeverSuccess) {
    const auto shell = [&](const std::string& command) {
        return ChildProcess("/bin/sh", {"-c", command, program + "/kavro-cli"}, work, Environment())
            .Finish(20000);
    };
    if (fs::exists("/dev/full")) {
        const ChildResult full = shell("exec \"$0\" -HELP > /dev/full");
        EXPECT_EQ(full.Status, 1);
        EXPECT_EQ(full.Err, Line(Say(Msg::CliOutputUnwritable)));
    }
    Source("f.cpp", "int x;\n");
    const ChildResult loop = shell("exec \"$0\" -SYNTAX:cpp - < f.cpp >> f.cpp");
    EXPECT_EQ(loop.Status, 1);
    EXPECT_EQ(loop.Err, "kavro-cli: Unable to write to the standard output: it is the source file "
                        "(-)\n" +
                            Line(Say(Msg::ConversionErrors)));
    EXPECT_EQ(ReadFile(Work("f.cpp")), "int x;\n");
}

// A page written to standard output is the page alone: the message goes to the error stream.
TEST_F(KavroCliTest, PageOnStandardOutputHoldsNoMessage) {
    Source("a.pas", Pascal);
    const std::string page = PageOf({}, "a.pas", Pascal);
    const ChildResult r = Run({"a.pas", "/dev/stdout"});
    EXPECT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(r.Out, page);
    EXPECT_EQ(r.Err, Line(Say(Msg::FileConverted)));
    EXPECT_TRUE(fs::exists("/dev/stdout"));
}

// A target that names a stream the shell opened is written through it, as "-" writes standard
// output: a log appended to keeps what it held.
TEST_F(KavroCliTest, AStreamAppendedToIsNeverEmptied) {
    Source("a.pas", Pascal);
    const std::string page = PageOf({}, "a.pas", Pascal);
    const struct {
        const char* Target;
        const char* Redirection;
    } cases[] = {
        {"/dev/stdout", ">>"}, {"/dev/stderr", "2>>"},     {"/dev/fd/1", ">>"},
        {"/dev/fd/3", "3>>"},  {"/proc/self/fd/3", "3>>"}, {"/proc/self/fd/1", "1>>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Target);
        dir.Write("work/log.html", "earlier\n");
        const ChildResult r = ChildProcess("/bin/sh",
                                           {"-c",
                                            std::string("exec \"$0\" -q a.pas ") + c.Target + " " +
                                                c.Redirection + " log.html",
                                            program + "/kavro-cli"},
                                           work, Environment())
                                  .Finish(20000);
        EXPECT_EQ(r.Status, 0) << r.Err;
        EXPECT_TRUE(ReadFile(Work("log.html")) == "earlier\n" + page) << "log.html changed";
    }
}

// Two names of one page are one page: a job whose page an earlier job writes through a dangling
// link is not run, so the page is the earlier job's, whole.
TEST_F(KavroCliTest, ParallelJobsMeetThroughADanglingLink) {
    std::string a, b;
    for (int i = 0; i < 20000; ++i) {
        a += "a := " + std::to_string(i) + ";\r\n";
        b += "b := '" + std::to_string(i) + "';\r\n";
    }
    Source("src/a.pas", a);
    Source("src/b.pas", b);
    const std::string pageA = PageOf({}, "a.pas", a);
    fs::create_directories(Work("out"));
    fs::create_symlink("b.html", Work("out/a.html"));
    const ChildResult r = Run({"-MOREFILES", "-JOBS:4", "-DIR:out", "src/*.pas"});
    EXPECT_EQ(r.Status, 1) << r.Err;
    const std::string root = fs::canonical(work).string();
    EXPECT_TRUE(r.Err.starts_with(
        Line(Say(Msg::SamePageWrittenBy, 's', root + "/src/a.pas") + " (" + root + "/src/b.pas)")))
        << r.Err;
    EXPECT_TRUE(fs::is_symlink(Work("out/a.html")));
    EXPECT_EQ(ReadFile(Work("out/b.html")), pageA);
}

// A file name never sends the terminal a control sequence, nor bytes that are no UTF-8.
TEST_F(KavroCliTest, ControlCharactersOfNamesAreEscaped) {
    const ChildResult r = Run({"evil\x1b]0;title\x07\n.pas"});
    EXPECT_EQ(r.Status, 1);
    EXPECT_EQ(r.Err.find('\x1b'), std::string::npos) << r.Err;
    EXPECT_NE(r.Err.find("evil\\x1b]0;title\\x07\\n.pas"), std::string::npos) << r.Err;

    Source("caf\xe9.txt", "x\r\n"); // a Latin-1 name
    Source("k\xc5\xaf\xc5\x88.txt", "x\r\n");
    const ChildResult named =
        Run({"--syntax=text", "caf\xe9.txt", "nofolder/k\xc5\xaf\xc5\x88.html"});
    EXPECT_EQ(named.Status, 1);
    EXPECT_NE(named.Err.find("nofolder/k\xc5\xaf\xc5\x88.html"), std::string::npos) << named.Err;
    EXPECT_NE(named.Err.find("(caf\\xe9.txt)"), std::string::npos) << named.Err;
    const ChildResult missing = Run({"-MOREFILES", "x\xc3(*.txt"});
    EXPECT_EQ(missing.Err, Line(Say(Msg::CliNothingMatches, 's', "x\\xc3(*.txt")) +
                               Line(Say(FilesConvertedMessage(0), 'd', "0")));
}

TEST_F(KavroCliTest, PipeReadsStandardInputAndWritesThePage) {
    // The page of "-" is the page of a file named "stdin" with the same text.
    const struct {
        std::vector<std::string> options;
    } cases[] = {{{}}, {{"-SYNTAX:pascal"}}, {{"-METHOD:style", "-FORMAT:xhtml"}}};
    for (const auto& c : cases) {
        std::vector<std::string> args = c.options;
        args.push_back("-");
        const ChildResult r = Run(args, Pascal);
        EXPECT_EQ(r.Status, 0) << r.Err;
        EXPECT_EQ(r.Err, ""); // silent on success: the page is the answer
        EXPECT_EQ(r.Out, PageOf(c.options, "stdin", Pascal));
        EXPECT_NE(r.Out.find("<title>stdin</title>"), std::string::npos) << r.Out;
    }
    EXPECT_EQ(Run({"-", "-"}, Pascal).Out, PageOf({}, "stdin", Pascal));
    // Without -SYNTAX a pipe is plain text, whatever it holds.
    EXPECT_EQ(Run({"-"}, Pascal).Out, PageOf({"-SYNTAX:text"}, "stdin", Pascal));
    // Bytes pass unchanged, whatever the terminal's encoding.
    const std::string bytes = "x := '\xE8\x9A\xF8';\r\n";
    EXPECT_EQ(Run({"-"}, bytes, {"LC_ALL=C"}).Out, PageOf({}, "stdin", bytes));
}

TEST_F(KavroCliTest, BatchExpandsPatternsIntoTheTargetFolder) {
    for (const char* name : {"src/a.pas", "src/b.pas", "src/.hidden.pas", "src/c.js",
                             "src/page.htm", "src/notes.txt", "rel.txt"})
        Source(name, std::string("// ") + name + "\r\n");
    fs::create_directories(Work("src/sub.pas"));
    fs::create_directories(Work("out"));

    const ChildResult r = Run({"-MOREFILES", "src/*.pas", "src/*.cpp", "rel.txt", "src/*.htm",
                               "-DIR:out", Work("src") + "/?.js"});
    EXPECT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(r.Out, "");
    // A pattern that matches nothing and a file not recognised are said; the batch goes on.
    EXPECT_EQ(r.Err, Line(Say(Msg::CliNothingMatches, 's', "src/*.cpp")) +
                         Line(Say(Msg::CliNotRecognised, 's',
                                  fs::canonical(work).string() + "/src/page.htm")) +
                         Line(Say(FilesConvertedMessage(5), 'd', "5")));
    std::vector<std::string> made;
    for (const auto& [name, page] : Pages(Work("out")))
        made.push_back(name);
    EXPECT_EQ(made,
              (std::vector<std::string>{".hidden.html", "a.html", "b.html", "c.html", "rel.html"}));
    EXPECT_NE(ReadFile(Work("out/a.html")).find("<title>a.pas</title>"), std::string::npos);
    EXPECT_FALSE(Exists("src/a.html"));

    // Without a target folder the pages go beside their sources; Czech counts the same way.
    WriteSettings("[Obecne]\r\nJazyk=czech.lng\r\n");
    const ChildResult beside = Run({"/MOREFILES", "src/*", "rel.txt"});
    EXPECT_EQ(beside.Status, 0) << beside.Err;
    EXPECT_EQ(beside.Err, Line(Say(Msg::CliNotRecognised, 's',
                                   fs::canonical(work).string() + "/src/page.htm", "czech.lng")) +
                              "kavro-cli: Zkonvertováno 6 souborů.\n");
    for (const char* name :
         {"src/a.html", "src/.hidden.html", "src/c.html", "src/notes.html", "rel.html"})
        EXPECT_TRUE(Exists(name)) << name;
    EXPECT_FALSE(Exists("src/page.html")); // not recognised: not kept, not counted
}

// Each failure of a batch is said with the file it concerns and makes the exit status 1; the
// batch still converts the other files. A pattern that matches nothing is only said.
TEST_F(KavroCliTest, BatchFailuresAreReportedWithTheirFile) {
    Source("a.pas");
    Source("page.htm");
    Source("notes.xyz");
    fs::create_directories(Work("folder.pas"));
    fs::create_symlink("gone.pas", Work("dangling.pas"));
    fs::create_directories(Work("closed"));
    Source("closed/x.pas");
    const struct {
        std::vector<std::string> lines;
        int status;
        std::vector<std::string> said;
        bool pageOfA;
    } cases[] = {
        {{"a.pas", "missing.pas"}, 1, {Say(Msg::CliNoSuchFile, 's', "missing.pas")}, true},
        {{"a.pas", "dangling.pas"}, 1, {Say(Msg::CliNoSuchFile, 's', "dangling.pas")}, true},
        {{"a.pas", "a.pas/x.pas"}, 1, {Say(Msg::CliNoSuchFile, 's', "a.pas/x.pas")}, true},
        {{"folder.pas", "a.pas"}, 1, {Say(Msg::CliNotAFile, 's', "folder.pas")}, true},
        {{"a.pas", "/dev/null"}, 1, {Say(Msg::CliNotAFile, 's', "/dev/null")}, true},
        {{"a.pas", "*.cpp"}, 0, {Say(Msg::CliNothingMatches, 's', "*.cpp")}, true},
        {{"a.pas", "page.htm"}, 0, {Say(Msg::CliNotRecognised, 's', "page.htm")}, true},
        // No page at all: the count is said, and the batch has failed.
        {{"*.cpp"}, 1, {Say(Msg::CliNothingMatches, 's', "*.cpp")}, false},
        {{"page.htm", "notes.xyz"},
         1,
         {Say(Msg::CliNotRecognised, 's', "page.htm"),
          Say(Msg::CliNotRecognised, 's', "notes.xyz")},
         false},
    };
    for (const auto& c : cases) {
        for (const std::string jobs : {"-JOBS:1", "-JOBS:4"}) {
            fs::remove(Work("a.html"));
            std::vector<std::string> args{jobs, "-MOREFILES"};
            args.insert(args.end(), c.lines.begin(), c.lines.end());
            for (const bool quiet : {false, true}) {
                if (quiet) args.push_back("-q");
                const ChildResult r = Run(args);
                const std::string what = c.lines.back() + " " + jobs + (quiet ? " -q" : "");
                EXPECT_EQ(r.Status, c.status) << what;
                std::string said;
                for (const std::string& text : c.said)
                    said += Line(text);
                // A failure is said under -q too; only the count of a success is not.
                said += c.status == 1 && c.pageOfA ? Line(Say(Msg::ConversionErrors))
                        : !c.pageOfA               ? Line(Say(FilesConvertedMessage(0), 'd', "0"))
                        : quiet                    ? ""
                                                   : Line(Say(FilesConvertedMessage(1), 'd', "1"));
                EXPECT_EQ(r.Err, said) << what;
                EXPECT_EQ(r.Out, "") << what;
                EXPECT_EQ(Exists("a.html"), c.pageOfA) << what;
                EXPECT_FALSE(Exists("page.html") || Exists("notes.html")) << what;
            }
        }
    }
    // A file that cannot be examined says why; Czech says it in Czech.
    if (geteuid() != 0) {
        fs::permissions(Work("closed"), fs::perms::none);
        const ChildResult r = Run({"-MOREFILES", "closed/x.pas"}, "", {"LC_ALL=cs_CZ.UTF-8"});
        fs::permissions(Work("closed"), fs::perms::owner_all);
        EXPECT_EQ(r.Status, 1);
        EXPECT_TRUE(r.Err.starts_with(Line(Say(Msg::ErrorOpen, 's', "closed/x.pas", "czech.lng") +
                                           ": " + Say(Msg::ReasonAccess, "czech.lng"))))
            << r.Err;
    }
}

// A style file that is there but cannot be read (too large, a folder, no permission) fails every
// conversion with an error that names it, and no page is written without its highlighting.
TEST_F(KavroCliTest, AnUnreadableStyleIsAnErrorNamingIt) {
    Source("a.pas");
    Source("b.pas");
    const std::string style = program + "/styles/Big.ini";
    const std::string normal = ReadFile(program + "/styles/Normal.ini");
    const struct {
        std::string what;
        std::function<void()> make;
        std::string reason;
    } cases[] = {
        {"too large", [&] { WriteFile(style, normal + std::string(IniMaxFileSize, '\n')); },
         IniTooLargeReason},
        {"a folder",
         [&] {
             fs::create_directories(style);
             WriteFile(style + "/x", "");
         },
         "Is a directory"},
        {"not readable",
         [&] {
             WriteFile(style, normal);
             fs::permissions(style, fs::perms::none);
         },
         "Permission denied"},
    };
    for (const auto& c : cases) {
        if (c.what == "not readable" && geteuid() == 0) continue; // root reads it all the same
        c.make();
        WriteSettings("[Obecne]\r\nStyl zvyrazneni=Big\r\n");
        const std::string error = "Unable to read " + style + ": " + c.reason;
        const ChildResult single = Run({"a.pas"});
        EXPECT_EQ(single.Status, 1) << c.what;
        EXPECT_EQ(single.Err, Line(error + " (a.pas)") + Line(Say(Msg::ConversionErrors)))
            << c.what;
        const ChildResult batch = Run({"-JOBS:2", "-MOREFILES", "a.pas", "b.pas"});
        EXPECT_EQ(batch.Status, 1) << c.what;
        EXPECT_EQ(batch.Err, Line(error + " (a.pas)") + Line(error + " (b.pas)") +
                                 Line(Say(Msg::ConversionErrors)))
            << c.what;
        EXPECT_FALSE(Exists("a.html") || Exists("b.html")) << c.what;
        fs::permissions(style, fs::perms::owner_all);
        fs::remove_all(style);
        WriteSettings("");
    }
    // The same style within the limit highlights as before.
    WriteFile(style, std::string(1000, '\n') + normal);
    WriteSettings("[Obecne]\r\nStyl zvyrazneni=Big\r\n");
    EXPECT_EQ(Run({"a.pas"}).Status, 0);
    EXPECT_EQ(ReadFile(Work("a.html")), PageOf({"-STYLE:Normal"}, "a.pas", "begin end.\r\n"));
    fs::remove(style);
    WriteSettings("");
}

// A settings file that is there but cannot be read is a warning naming it: the defaults apply,
// and the file is left as it is.
TEST_F(KavroCliTest, AnUnreadableSettingsFileIsAWarning) {
    Source("a.pas", Pascal);
    const std::string page = PageOf({}, "a.pas", Pascal);
    const std::string ini = program + "/kavro.ini";
    const struct {
        std::string what;
        std::function<void()> make;
        std::string reason;
    } cases[] = {
        {"too large",
         [&] {
             WriteSettings("[Obecne]\r\nJazyk=czech.lng\r\n" + std::string(IniMaxFileSize, ' '));
         },
         IniTooLargeReason},
        {"a folder", [&] { fs::create_directories(ini); }, "Is a directory"},
        {"not readable",
         [&] {
             WriteSettings("[Obecne]\r\nJazyk=czech.lng\r\n");
             fs::permissions(ini, fs::perms::none);
         },
         "Permission denied"},
    };
    for (const auto& c : cases) {
        if (c.what == "not readable" && geteuid() == 0) continue;
        c.make();
        const ChildResult r = Run({"a.pas", "a.html"});
        EXPECT_EQ(r.Status, 0) << c.what;
        // In English, the default; Czech would have been the file's.
        EXPECT_EQ(r.Err, Line(Say(Msg::SettingsUnreadable, 's',
                                  "Unable to read " + ini + ": " + c.reason)) +
                             Line(Say(Msg::FileConverted)))
            << c.what;
        EXPECT_EQ(ReadFile(Work("a.html")), page) << c.what;
        fs::permissions(ini, fs::perms::owner_all);
        fs::remove_all(ini);
        before = Take(program);
    }
}

// Settings files of any size leave kavro-cli small: under an address-space limit of 256 MiB (a
// line record for every blank line took 9.5 GiB for the 100 MB settings file, and every job read
// the style again), a 100 MB kavro.ini of blank lines is refused with a warning, a style file of
// nearly 1 MiB serves 15 jobs at once, and one of 5 MB is refused with an error naming it.
TEST_F(KavroCliTest, LargeSettingsFilesRunInLittleMemory) {
    if (!fs::exists("/usr/bin/prlimit")) GTEST_SKIP() << "no prlimit";
    if (kavro::testing::BuiltWithAddressSanitizer)
        GTEST_SKIP() << "AddressSanitizer's shadow memory does not fit in the limit";
    for (int i = 0; i < 15; ++i)
        Source(std::string("f").append(std::to_string(i)).append(".pas"), Pascal);
    const std::string ini = program + "/kavro.ini";
    {
        std::ofstream out(ini, std::ios::binary);
        const std::string block(1000000, '\n');
        for (int i = 0; i < 100; ++i)
            out << block;
    }
    const std::string normal = ReadFile(program + "/styles/Normal.ini");
    WriteFile(program + "/styles/Big.ini",
              std::string(IniMaxFileSize - normal.size(), '\n') + normal);
    WriteFile(program + "/styles/Huge.ini", normal + std::string(5000000, '\n'));
    const auto run = [&](const std::string& style) {
        return ChildProcess("/usr/bin/prlimit",
                            {"--as=268435456", program + "/kavro-cli", "-STYLE:" + style,
                             "-JOBS:15", "-MOREFILES", "*.pas"},
                            work, Environment({"LC_ALL=C.UTF-8", "MALLOC_ARENA_MAX=1"}))
            .Finish(60000);
    };
    const std::string warning =
        Line(Say(Msg::SettingsUnreadable, 's', "Unable to read " + ini + ": " + IniTooLargeReason));
    const ChildResult big = run("Big");
    EXPECT_EQ(big.Status, 0) << big.Err;
    EXPECT_EQ(big.Err, warning + Line(Say(FilesConvertedMessage(15), 'd', "15")));
    const std::string page = ReadFile(Work("f7.html"));
    EXPECT_NE(page.find("class=\"Keyword\""), std::string::npos);
    EXPECT_EQ(page, PageOf({"-STYLE:Normal"}, "f7.pas", Pascal));

    for (int i = 0; i < 15; ++i)
        fs::remove(Work(std::string("f").append(std::to_string(i)).append(".html")));
    const ChildResult huge = run("Huge");
    EXPECT_EQ(huge.Status, 1);
    EXPECT_TRUE(huge.Err.starts_with(warning + "kavro-cli: Unable to read " + program +
                                     "/styles/Huge.ini: " + IniTooLargeReason + " ("))
        << huge.Err;
    EXPECT_FALSE(Exists("f0.html"));
    for (const char* name : {"/kavro.ini", "/styles/Big.ini", "/styles/Huge.ini"})
        fs::remove(program + name);
}

// A wildcard batch in a folder whose path is longer than PATH_MAX: the sources are named from the
// current folder, as the pattern names them.
TEST_F(KavroCliTest, BatchInAFolderDeeperThanPathMax) {
    // 25 folders of 200 letters: 5000 bytes below the work folder.
    const std::string script = R"(
        folder=$(printf 'd%.0s' $(seq 200))
        for i in $(seq 25); do mkdir "$folder" && cd -P "$folder" || exit 9; done
        printf 'begin end.\r\n' > a.pas
        printf 'int x;\r\n' > b.cpp
        "$0" -MOREFILES '*.pas' '*.cpp' -JOBS:2; status=$?
        test -f a.html && test -f b.html && grep -q '<title>a.pas</title>' a.html || status=8
        cd "$1" && rm -rf "$folder"
        exit $status)";
    const ChildResult r =
        ChildProcess("/bin/sh", {"-c", script, program + "/kavro-cli", work}, work, Environment())
            .Finish(20000);
    EXPECT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(r.Err, Line(Say(FilesConvertedMessage(2), 'd', "2")));
}

// Two sources whose pages would have one name keep the first page; the second is reported and
// not converted, and the count says how many pages were written.
TEST_F(KavroCliTest, BatchJobsOfOnePageAreReported) {
    Source("a.cpp", "int x;\r\n");
    Source("a.pas", "begin end.\r\n");
    Source("b.txt", "b\r\n");
    fs::create_directories(Work("out"));
    const std::string root = fs::canonical(work).string();
    for (const std::string jobs : {"-JOBS:1", "-JOBS:4"}) {
        const ChildResult r = Run({jobs, "-MOREFILES", "*", "a.cpp", "./b.txt", "-DIR:out"});
        EXPECT_EQ(r.Status, 1) << jobs;
        EXPECT_EQ(r.Out, "") << jobs;
        EXPECT_EQ(r.Err, Line(Say(Msg::SamePageWrittenBy, 's', root + "/a.cpp") + " (" + root +
                              "/a.pas)") +
                             Line(Say(Msg::ConversionErrors)))
            << jobs;
        // The same file named twice is converted once and said nothing of.
        EXPECT_NE(ReadFile(Work("out/a.html")).find("int"), std::string::npos) << jobs;
        EXPECT_EQ(Pages(Work("out")).size(), 2u) << jobs;
        fs::remove_all(Work("out"));
        fs::create_directories(Work("out"));
    }
    // A page under another name (a link to it, existing or not yet) is the same page, whatever
    // the number of workers.
    Source("b.pas", "begin end.\r\n");
    for (const bool pageExists : {false, true}) {
        for (const std::string jobs : {"-JOBS:1", "-JOBS:15"}) {
            fs::remove_all(Work("out"));
            fs::create_directories(Work("out"));
            if (pageExists) WriteFile(Work("out/a.html"), "old");
            fs::create_symlink("a.html", Work("out/b.html"));
            const ChildResult r = Run({jobs, "-MOREFILES", "a.pas", "b.pas", "-DIR:out"});
            EXPECT_EQ(r.Status, 1) << jobs;
            EXPECT_EQ(r.Err, Line(Say(Msg::SamePageWrittenBy, 's', "a.pas") + " (b.pas)") +
                                 Line(Say(Msg::ConversionErrors)))
                << jobs;
            EXPECT_NE(ReadFile(Work("out/a.html")).find("<title>a.pas</title>"), std::string::npos)
                << jobs;
            EXPECT_TRUE(fs::is_symlink(Work("out/b.html"))) << jobs;
        }
    }
    fs::remove_all(Work("out"));
    fs::create_directories(Work("out"));
    const ChildResult fine = Run({"-MOREFILES", "a.cpp", "b.txt", "a.cpp", "-DIR:out"});
    EXPECT_EQ(fine.Status, 0) << fine.Err;
    EXPECT_EQ(fine.Out, "");
    EXPECT_EQ(fine.Err, Line(Say(FilesConvertedMessage(2), 'd', "2")));
}

TEST_F(KavroCliTest, BatchShowsProgressOnlyOnATerminal) {
    for (const char* name : {"a.pas", "b.pas", "c.pas"})
        Source(name);
    ChildResult r;
    try {
        ChildProcess child(program + "/kavro-cli", {"-JOBS:1", "-MOREFILES", "*.pas"}, work,
                           Environment(), "", true);
        r = child.Finish();
    } catch (const std::runtime_error& e) {
        GTEST_SKIP() << e.what();
    }
    EXPECT_EQ(r.Status, 0);
    EXPECT_EQ(r.Out, "");
    EXPECT_NE(r.Err.find("[1/3] a.pas"), std::string::npos) << r.Err;
    // The line is cleared before the count.
    EXPECT_TRUE(
        r.Err.ends_with("\r\x1b[Kkavro-cli: " + Say(FilesConvertedMessage(3), 'd', "3") + "\r\n"))
        << r.Err; // the terminal ends its lines with CR LF
    // Elsewhere (a pipe, a file) nothing but messages.
    EXPECT_EQ(Run({"-MOREFILES", "*.pas"}).Err, Line(Say(FilesConvertedMessage(3), 'd', "3")));
}

TEST_F(KavroCliTest, BatchReportsEachFailureAndGoesOn) {
    for (const char* name : {"src/a.pas", "src/b.pas", "src/c.pas"})
        Source(name);
    fs::create_directories(Work("src/b.html")); // b's page cannot be written
    const std::string root = fs::canonical(work).string();
    for (const std::string jobs : {"-JOBS:1", "-JOBS:4"}) {
        const ChildResult r = Run({jobs, "-MOREFILES", "src/*.pas"});
        EXPECT_EQ(r.Status, 1) << jobs;
        EXPECT_EQ(r.Out, "") << jobs;
        const std::string tail = " (" + root + "/src/b.pas)\n" + Line(Say(Msg::ConversionErrors));
        EXPECT_TRUE(r.Err.ends_with(tail)) << r.Err;
        EXPECT_EQ(std::count(r.Err.begin(), r.Err.end(), '\n'), 2) << r.Err;
        EXPECT_TRUE(Exists("src/a.html"));
        EXPECT_TRUE(Exists("src/c.html"));
        fs::remove(Work("src/a.html"));
        fs::remove(Work("src/c.html"));
    }
}

TEST_F(KavroCliTest, ParallelBatchGivesTheMessagesAndPagesOfOneJob) {
    // Four folders with the same names, so that every page of the one target folder but the
    // first folder's is reported and left out; several languages, unrecognised files, and pages
    // that cannot be written.
    const char* names[] = {"unit.pas", "main.cpp", "app.js",  "Code.java", "notes.txt",
                           "page.htm", "boot.asm", "mod.bas", "run.vbs",   "readme"};
    std::vector<std::string> lines = {"-MOREFILES"};
    for (const std::string d : {"0", "1", "2", "3"}) {
        for (int i = 0; i < 10; ++i) {
            std::string text;
            for (int line = 0; line < 20 + 7 * i + (d[0] - '0'); ++line) {
                text.append("x").append(d).append(" := 'y' + ").append(std::to_string(line));
                text.append("; { c }\r\n");
            }
            const std::string folder = std::string("d").append(d).append("/");
            Source(folder + names[i], text);
            Source(std::string(folder).append("f").append(std::to_string(i)).append(".pas"), text);
        }
        lines.push_back(std::string("d").append(d).append("/*"));
    }
    lines.push_back("d1/unit.pas"); // once more, by its relative name
    const auto batch = [&](const std::string& jobs) {
        const std::string out = "out";
        fs::remove_all(Work(out));
        fs::create_directories(Work(out + "/f3.html")); // four jobs fail
        std::vector<std::string> args = lines;
        args.push_back("-JOBS:" + jobs);
        args.push_back("-DIR:" + out);
        ChildResult r = Run(args);
        return std::make_pair(std::move(r), Pages(Work(out)));
    };
    const auto [one, onePages] = batch("1");
    EXPECT_EQ(one.Status, 1);
    // 61 pages of a later folder, one page that cannot be written, one file not recognised, the
    // summary.
    EXPECT_EQ(std::count(one.Err.begin(), one.Err.end(), '\n'), 64) << one.Err;
    EXPECT_EQ(onePages.size(), 18u); // 20 names; f3 failed, page.htm is not recognised
    EXPECT_NE(onePages.at("unit.html").find("x0 := "), std::string::npos);
    for (const std::string jobs : {"3", "8", "64"}) {
        const auto [r, pages] = batch(jobs);
        EXPECT_EQ(r.Status, one.Status) << jobs;
        EXPECT_EQ(r.Out, one.Out) << jobs;
        EXPECT_EQ(r.Err, one.Err) << jobs;
        EXPECT_TRUE(pages == onePages) << jobs;
    }
}

TEST_F(KavroCliTest, ReadOnlyAndOverridesLeaveTheSettingsFileAlone) {
    // The settings file and every style file are compared, bytes and times, after each test;
    // here with every option that changes a setting for the run.
    WriteSettings("[Obecne]\r\nJazyk=Autodetekce\r\nStyl zvyrazneni=Normal\r\n");
    Source("a.pas");
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"-READONLY", "a.pas"},
          {"-LANGUAGE:czech", "-STYLE:Dark", "-SYNTAX:pascal", "a.pas"},
          {"-FORMAT:xhtml", "-METHOD:style", "-MOREFILES", "*.pas"},
          {"-XYZ"}})
        Run(args);
    EXPECT_EQ(ReadFile(program + "/kavro.ini"),
              "[Obecne]\r\nJazyk=Autodetekce\r\nStyl zvyrazneni=Normal\r\n");
}

// Whether the process holds a file of the folder open for writing: its page in work, named or not.
// The descriptor through which the process writes a file of the folder (its page in work, named
// or not), as a path below /proc, or "".
std::string FileInWork(pid_t pid, const std::string& folder) {
    const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(fds, ec)) {
        const std::string fd = entry.path().filename().string();
        // A descriptor closed meanwhile has no information left.
        std::ifstream info("/proc/" + std::to_string(pid) + "/fdinfo/" + fd);
        std::string flags(200, '\0');
        flags.resize(static_cast<std::size_t>(info.read(flags.data(), 200).gcount()));
        const auto at = flags.find("flags:");
        const bool writing = at != std::string::npos &&
                             (std::stoul(flags.substr(at + 6), nullptr, 8) & O_ACCMODE) != O_RDONLY;
        if (writing && fs::read_symlink(entry.path(), ec).string().starts_with(folder + "/"))
            return entry.path().string();
    }
    return "";
}

// Whether the process holds a file of the folder open for writing.
bool WritesInto(pid_t pid, const std::string& folder) {
    return !FileInWork(pid, folder).empty();
}

// A page in work that has a name: one beside its target whose name begins with "." and ends in
// ".tmp"; the first such name in a folder, or "". Where the file system allows, a page in work has
// no name at all, so that nothing is left behind when the process is killed.
std::string PageInWork(const std::string& folder) {
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with('.') && name.ends_with(".tmp")) return name;
    }
    return "";
}

// Sends `signal` to kavro-cli in the middle of converting the fifo `source` of the working folder
// into `target`. The test writes the fifo: the conversion is surely in the middle of the file when
// the signal comes, and it goes on only when more lines arrive.
ChildResult SignalInTheMiddle(const std::string& exe, const std::string& work,
                              const std::vector<std::string>& env, const std::string& source,
                              const std::string& target, int signal, mode_t* modeInWork = nullptr) {
    const std::string lines = [] {
        std::string s;
        for (int i = 0; i < 1000; ++i)
            s += "x := x + " + std::to_string(i) + ";\r\n";
        return s;
    }();
    ChildProcess child(exe, {source, target}, work, env);
    const int fifo = open((work + "/" + source).c_str(), O_WRONLY); // waits for the reader
    EXPECT_GE(fifo, 0);
    if (fifo < 0) return child.Finish(20000);
    // The page is begun once the first bytes of the fifo have decided its code page.
    for (std::size_t sent = 0; sent <= kavro::StreamDecisionBytes && !WritesInto(child.Pid(), work);
         sent += lines.size())
        EXPECT_EQ(write(fifo, lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
    for (int i = 0; i < 6000 && !WritesInto(child.Pid(), work); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(WritesInto(child.Pid(), work));
    struct stat inWork {};
    if (modeInWork != nullptr && stat(FileInWork(child.Pid(), work).c_str(), &inWork) == 0)
        *modeInWork = inWork.st_mode & 07777;
    EXPECT_EQ(kill(child.Pid(), signal), 0);
    // More lines until the reader has gone (the write then fails), or 64 MiB at most.
    for (std::size_t sent = 0; sent < (64u << 20); sent += lines.size())
        if (write(fifo, lines.data(), lines.size()) < 0) break;
    close(fifo);
    return child.Finish(60000);
}

TEST_F(KavroCliTest, CtrlCLeavesTheOldTarget) {
    ASSERT_EQ(mkfifo(Work("big.pas").c_str(), 0644), 0);
    dir.Write("work/real.html", "old real");
    fs::create_symlink("real.html", Work("soft.html"));
    dir.Write("work/one.html", "old hard");
    fs::create_hard_link(Work("one.html"), Work("hard.html"));
    dir.Write("work/plain.html", "old plain");
    const std::string old = FolderContents(work);
    for (const char* target : {"plain.html", "soft.html", "hard.html", "new.html"}) {
        SCOPED_TRACE(target);
        const ChildResult r = SignalInTheMiddle(program + "/kavro-cli", work, Environment(),
                                                "big.pas", target, SIGINT);
        EXPECT_EQ(r.Status, 130) << r.Err;
        EXPECT_EQ(r.Out, "");
        EXPECT_EQ(r.Err, Line(Say(Msg::ConversionCancelled)));
        EXPECT_EQ(FolderContents(work), old);
    }
}

// The signals that end a process in a terminal or a session cancel as Ctrl+C does, with the exit
// status 128 + the signal; those that cannot be caught, or that are not (a closed pipe), kill the
// process, and still nothing of the page in work is left, whether it replaces a page or not.
// The old page keeps its mode (0644); the page in work is its owner's alone (0600).
TEST_F(KavroCliTest, EverySignalLeavesTheOldTargetAndNothingElse) {
    ASSERT_EQ(mkfifo(Work("big.pas").c_str(), 0644), 0);
    dir.Write("work/old.html", "old page");
    ASSERT_EQ(chmod(Work("old.html").c_str(), 0644), 0);
    const std::string old = FolderContents(work);
    const struct {
        int Signal;
        bool Cancels; ///< else: it kills
    } cases[] = {{SIGINT, true},  {SIGTERM, true},  {SIGHUP, true},
                 {SIGQUIT, true}, {SIGPIPE, false}, {SIGKILL, false}};
    for (const auto& c : cases)
        for (const char* target : {"old.html", "new.html"}) {
            SCOPED_TRACE(std::string(strsignal(c.Signal)) + " into " + target);
            mode_t modeInWork = 0;
            const ChildResult r = SignalInTheMiddle(program + "/kavro-cli", work, Environment(),
                                                    "big.pas", target, c.Signal, &modeInWork);
            // The page that replaces a page others may read is its owner's alone until it is
            // complete.
            if (target == std::string("old.html")) {
                EXPECT_EQ(modeInWork, 0600u);
            }
            EXPECT_EQ(r.Status, 128 + c.Signal) << r.Err;
            EXPECT_EQ(r.Out, "");
            EXPECT_EQ(r.Err, c.Cancels ? Line(Say(Msg::ConversionCancelled)) : "");
            EXPECT_EQ(FolderContents(work), old);
            struct stat st {};
            EXPECT_EQ(stat(Work("old.html").c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, 0644u);
        }
}

// Waits until kavro-cli (the process, after any exec) sleeps in the system call `call`; false
// after ten seconds.
bool WaitsIn(pid_t pid, long call) {
    const std::string proc = "/proc/" + std::to_string(pid);
    for (int i = 0; i < 1000; ++i) {
        std::error_code ec;
        std::ifstream syscall(proc + "/syscall");
        long number = -1;
        if (fs::read_symlink(proc + "/exe", ec).filename() == "kavro-cli" && syscall >> number &&
            number == call)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// The first Ctrl+C stops kavro-cli wherever it waits: in the open of a fifo that has no other
// end yet, in a read from a fifo, a pipe or a terminal that gives nothing, in a write to a pipe
// that nobody reads. Each time the usual cancel: its message, exit status 130, nothing left.
TEST_F(KavroCliTest, TheFirstCtrlCStopsAWait) {
    ASSERT_EQ(mkfifo(Work("wait.pas").c_str(), 0644), 0);
    ASSERT_EQ(mkfifo(Work("wait.html").c_str(), 0644), 0);
    Source("a.pas", Pascal);
    std::string big;
    while (big.size() < (4u << 20))
        big += Pascal;
    Source("big.pas", big);
    const int terminal = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    const bool haveTerminal = terminal >= 0 && grantpt(terminal) == 0 && unlockpt(terminal) == 0;
    const std::string old = FolderContents(work);
    const std::string exe = program + "/kavro-cli";
    const struct {
        const char* What;
        std::vector<std::string> Args;
        long Call;
        bool Writer = false; ///< the test opens the fifo source for writing, and writes nothing
        bool Stdin = false;  ///< standard input is a pipe the test holds open
        bool Terminal = false;
        bool PartOfAPage = false; ///< standard output has the part of the page written before
    } cases[] = {
        {"open of a fifo", {"wait.pas", "new.html"}, SYS_openat},
        {"open of a fifo for standard output", {"wait.pas", "-"}, SYS_openat},
        {"read of a fifo", {"wait.pas", "new.html"}, SYS_read, true},
        {"read of a pipe", {"-"}, SYS_read, false, true},
        {"read of a terminal", {"-"}, SYS_read, false, false, true},
        {"open of a fifo target", {"a.pas", "wait.html"}, SYS_openat},
        {"write to a pipe", {"big.pas", "-"}, SYS_write, false, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        if (c.Terminal && !haveTerminal) continue;
        std::vector<std::string> args = c.Args;
        std::string runs = exe;
        if (c.Terminal) {
            // Standard input the terminal's other side, which the test never writes.
            args = {"-c", "exec \"$0\" - < \"$1\"", exe, ptsname(terminal)};
            runs = "/bin/sh";
        }
        ChildProcess child(runs, args, work, Environment(), c.Stdin ? "unread" : "");
        int writer = -1;
        if (c.Writer) writer = open(Work("wait.pas").c_str(), O_WRONLY); // waits for the reader
        ASSERT_TRUE(WaitsIn(child.Pid(), c.Call));
        ASSERT_EQ(kill(child.Pid(), SIGINT), 0);
        const ChildResult r = child.Finish(20000);
        if (writer >= 0) close(writer);
        EXPECT_EQ(r.Status, 130) << r.Err;
        EXPECT_EQ(r.Err, Line(Say(Msg::ConversionCancelled)));
        if (!c.PartOfAPage) {
            EXPECT_EQ(r.Out, "");
        }
        // Not EXPECT_EQ: gtest's line diff of a folder that holds 4 MiB of lines would take
        // gigabytes.
        EXPECT_TRUE(FolderContents(work) == old) << "the working folder changed";
    }
    if (terminal >= 0) close(terminal);
}

// Ctrl+C in a file of one line of 1 GiB stops the conversion at once, instead of after the whole
// line (the test would take many seconds then); the old page stays.
TEST_F(KavroCliTest, CtrlCStopsInTheMiddleOfALongLine) {
    { std::ofstream(Work("long.txt")); }
    fs::resize_file(Work("long.txt"), std::uintmax_t{1} << 30); // sparse: no disk space
    dir.Write("work/long.html", "old");
    ChildProcess child(program + "/kavro-cli", {"long.txt"}, work, Environment());
    for (int i = 0; i < 6000 && !WritesInto(child.Pid(), work); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(WritesInto(child.Pid(), work));
    ASSERT_EQ(kill(child.Pid(), SIGINT), 0);
    const ChildResult r = child.Finish();
    EXPECT_EQ(r.Status, 130) << r.Err;
    EXPECT_EQ(ReadFile(Work("long.html")), "old");
    EXPECT_EQ(PageInWork(work), "");
}

// A batch killed outright leaves no page in work behind, and never a partial page under its final
// name: every page there is whole, the old one or the new one.
TEST_F(KavroCliTest, KilledBatchLeavesNoPartialPage) {
    std::string text;
    for (int i = 0; i < 40000; ++i)
        text += "int x" + std::to_string(i) + " = 0; // line\r\n";
    for (int i = 0; i < 40; ++i)
        Source("src/f" + std::to_string(i) + ".cpp", text);
    fs::create_directories(Work("out"));
    const ChildResult whole = Run({"-MOREFILES", "-DIR:out", "src/f0.cpp"});
    ASSERT_EQ(whole.Status, 0) << whole.Err;
    const std::string page = ReadFile(Work("out/f0.html"));
    for (int i = 1; i < 40; ++i)
        fs::copy_file(Work("out/f0.html"), Work("out/f" + std::to_string(i) + ".html"));

    ChildProcess child(program + "/kavro-cli", {"-MOREFILES", "-JOBS:4", "-DIR:out", "src/*.cpp"},
                       work, Environment());
    for (int i = 0; i < 6000 && !WritesInto(child.Pid(), Work("out")); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(WritesInto(child.Pid(), Work("out")));
    ASSERT_EQ(kill(child.Pid(), SIGKILL), 0);
    child.Finish();
    // Each page is the old one (a copy of f0's) or whole and new, titled by its own source: a
    // job may well finish before the kill lands.
    const std::string oldTitle = "<title>f0.cpp</title>";
    ASSERT_NE(page.find(oldTitle), std::string::npos);
    const std::string_view head(page.data(), page.find(oldTitle));
    const std::string_view tail = std::string_view(page).substr(head.size() + oldTitle.size());
    const auto isWhole = [&](const std::string& name, const std::string& now) {
        const std::string title = "<title>" + name.substr(0, name.find('.')) + ".cpp</title>";
        return now == page ||
               (now.size() == head.size() + title.size() + tail.size() && now.starts_with(head) &&
                now.compare(head.size(), title.size(), title) == 0 && now.ends_with(tail));
    };
    for (int i = 0; i < 40; ++i) {
        std::string name = "f";
        name += std::to_string(i);
        name += ".html";
        const std::string now = ReadFile(Work("out/" + name));
        // Compared as a truth value: a diff of two pages of megabytes would take gigabytes.
        EXPECT_TRUE(isWhole(name, now)) << name << ": " << now.size() << " bytes";
    }
    // A page in work has no name until the moment of its exchange, and a kill in that moment
    // (a few system calls long, which no file system call closes) leaves it whole under its
    // temporary name ".NAME.XXXXXXXX.tmp": at most one for each worker, never a partial page.
    std::size_t named = 0;
    for (const auto& entry : fs::directory_iterator(Work("out"))) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with('.')) continue;
        ASSERT_TRUE(name.ends_with(".tmp")) << name;
        ++named;
        const std::string now = ReadFile(entry.path().string());
        EXPECT_TRUE(isWhole(name.substr(1), now)) << name << ": " << now.size() << " bytes";
    }
    EXPECT_LE(named, 4u);
    EXPECT_EQ(std::distance(fs::directory_iterator(Work("out")), fs::directory_iterator()),
              static_cast<std::ptrdiff_t>(40 + named));
}

// Only a page is replaced by a page: an existing target of any other extension (two sources given
// as source and target, say) is refused with a message that names it, in the interface language,
// and a batch goes on with the next file.
TEST_F(KavroCliTest, OnlyExistingPagesAreReplaced) {
    Source("a.cc", "int a;\r\n");
    const std::string mine = "int b;\r\n";
    const std::string refusal = " is an existing file that is not a page, which is never replaced";
    for (const std::string name : {"b.cc", "b.cxx", "b.hh", "b.inc", "b.vb", "b.py", "b.cpp",
                                   "b.pas", "b.txt", "b.php", "b.html~", "b"}) {
        SCOPED_TRACE(name);
        Source(name, mine);
        const ChildResult r = Run({"-SYNTAX:cpp", "a.cc", name});
        EXPECT_EQ(r.Status, 1);
        EXPECT_EQ(r.Err, Line("Unable to write to " + name + ": it" + refusal + " (a.cc)") +
                             Line(Say(Msg::ConversionErrors)));
        EXPECT_EQ(ReadFile(Work(name)), mine);
    }
    const ChildResult czech = Run({"-SYNTAX:cpp", "a.cc", "b.cc"}, "", {"LC_ALL=cs_CZ.UTF-8"});
    EXPECT_EQ(czech.Status, 1);
    EXPECT_NE(czech.Err.find("b.cc: je to existující soubor, který není stránkou"),
              std::string::npos)
        << czech.Err;
    for (const std::string name : {"p.html", "p.htm", "p.xhtml", "p.xht", "p.HTML"}) {
        SCOPED_TRACE(name);
        Source(name, "an old page");
        const ChildResult r = Run({"-SYNTAX:cpp", "a.cc", name});
        EXPECT_EQ(r.Status, 0) << r.Err;
        EXPECT_NE(ReadFile(Work(name)).find("<html>"), std::string::npos);
    }

    WriteSettings("[Obecne]\r\nHTML koncovka=txt\r\n");
    Source("notes.txt", "mine\r\n");
    Source("notes.pas", "begin end.\r\n");
    Source("new.pas", "begin end.\r\n");
    const ChildResult batch = Run({"-MOREFILES", "notes.pas", "new.pas"});
    EXPECT_EQ(batch.Status, 1);
    EXPECT_NE(batch.Err.find("notes.txt"), std::string::npos) << batch.Err;
    EXPECT_EQ(ReadFile(Work("notes.txt")), "mine\r\n");
    EXPECT_NE(ReadFile(Work("new.txt")).find("<html>"), std::string::npos); // the batch went on
}

// The terminal's conventions: "--" ends the options, the GNU long forms, "file -" for standard
// output, and the help that lists the styles and says how a pipe converts.
TEST_F(KavroCliTest, TerminalConventions) {
    Source("-x.pas", Pascal);
    const ChildResult dashed = Run({"--", "-x.pas"});
    EXPECT_EQ(dashed.Status, 0) << dashed.Err;
    EXPECT_TRUE(Exists("-x.html"));

    // Each long form gives the page of its short form.
    const struct {
        std::vector<std::string> Long, Short;
    } forms[] = {
        {{"--style=Dark"}, {"-STYLE:Dark"}},
        {{"--language=english.lng"}, {"-LANGUAGE:english.lng"}},
        {{"--syntax=text"}, {"-SYNTAX:text"}},
        {{"--format=xhtml"}, {"-FORMAT:xhtml"}},
        {{"--method=tags"}, {"-METHOD:tags"}},
        {{"--encoding=utf8"}, {"-ENCODING:utf8"}},
        {{"--readonly", "--jobs=2"}, {"-READONLY", "-JOBS:2"}},
        // The value may be the next argument.
        {{"--style", "Dark"}, {"-STYLE:Dark"}},
        {{"--language", "english.lng"}, {"-LANGUAGE:english.lng"}},
        {{"--syntax", "text"}, {"-SYNTAX:text"}},
        {{"--format", "xhtml", "--method", "style"}, {"-FORMAT:xhtml", "-METHOD:style"}},
        {{"--encoding", "utf8", "--jobs", "2"}, {"-ENCODING:utf8", "-JOBS:2"}},
    };
    for (const auto& f : forms)
        EXPECT_EQ(PageOf(f.Long, "p.pas", Pascal), PageOf(f.Short, "p.pas", Pascal)) << f.Long[0];
    Source("b1/q.pas", Pascal);
    fs::create_directories(Work("o1"));
    fs::create_directories(Work("o2"));
    fs::create_directories(Work("o3"));
    EXPECT_EQ(Run({"--morefiles", "--dir=o1", "b1/q.pas"}).Status, 0);
    EXPECT_EQ(Run({"-MOREFILES", "-DIR:o2", "b1/q.pas"}).Status, 0);
    EXPECT_EQ(Run({"--dir", "o3", "--morefiles", "b1/q.pas"}).Status, 0);
    EXPECT_EQ(ReadFile(Work("o1/q.html")), ReadFile(Work("o2/q.html")));
    EXPECT_EQ(ReadFile(Work("o3/q.html")), ReadFile(Work("o2/q.html")));
    EXPECT_EQ(Run({"--dir=missing", "--morefiles", "b1/q.pas"}).Status, 2);
    // After "--" a long form is a file name.
    EXPECT_EQ(Run({"b1/q.pas", "--", "--style=Dark"}).Status, 0);
    EXPECT_TRUE(Exists("--style=Dark"));

    // "file -": the page on standard output, nothing else said on success.
    Source("p.pas", Pascal);
    const ChildResult out = Run({"p.pas", "-"});
    EXPECT_EQ(out.Status, 0) << out.Err;
    EXPECT_EQ(out.Err, "");
    EXPECT_EQ(out.Out, PageOf({}, "p.pas", Pascal));
    EXPECT_NE(out.Out.find("<title>p.pas</title>"), std::string::npos);
    Source("page.htm", "<p>\r\n");
    const ChildResult unknown = Run({"page.htm", "-"});
    EXPECT_EQ(unknown.Status, 3);
    EXPECT_EQ(unknown.Out, "");
    EXPECT_EQ(unknown.Err, Line(Say(Msg::CliNotRecognised, 's', "page.htm")));
    const ChildResult missing = Run({"missing.pas", "-"});
    EXPECT_EQ(missing.Status, 1);
    EXPECT_EQ(missing.Out, "");
    EXPECT_EQ(missing.Err, "kavro-cli: Unable to open missing.pas: No such file or directory\n" +
                               Line(Say(Msg::ConversionErrors)));
    EXPECT_EQ(Run({"b1", "-"}).Status, 1); // a folder

    const ChildResult help = Run({"--help"});
    EXPECT_NE(help.Out.find("  " + Say(Msg::CliUsageToOutput) + "\n"), std::string::npos)
        << help.Out;
    EXPECT_TRUE(help.Out.ends_with(
        Say(Msg::CliLongForms) + "\n" + Say(Msg::CliPipeIsText) + "\n" +
        Say(Msg::CliGrammarLanguages) + "\n" +
        Say(Msg::CliStylesPresent, 's', "ClassicBlue, Dark, Daylight, Midnight, Normal, Print") +
        "\n"))
        << help.Out;
}

namespace {

struct PrintRulesCase {
    const char* name;
    std::vector<std::string> options;
    bool printRules;
};

} // namespace

TEST_F(KavroCliTest, PrintRulesAndTheDarkPartnerReachThePage) {
    const PrintRulesCase cases[] = {
        {"off by default", {"-STYLE:Daylight"}, false},
        {"the flag", {"-STYLE:Daylight", "-PRINTRULES"}, true},
        {"the GNU form", {"-STYLE:Daylight", "--print-rules"}, true},
        {"letters in any case", {"-STYLE:Daylight", "/printrules"}, true},
    };
    for (const auto& c : cases) {
        const std::string page = PageOf(c.options, "prog.pas", Pascal);
        EXPECT_EQ(page.find("@media print {") != std::string::npos, c.printRules) << c.name;
        // Daylight names Midnight as its partner.
        EXPECT_NE(page.find("@media (prefers-color-scheme: dark) {"), std::string::npos) << c.name;
    }
    WriteSettings("[Konverze]\r\nPravidla pro tisk=Ano\r\n");
    EXPECT_NE(PageOf({}, "prog.pas", Pascal).find("@media print {"), std::string::npos);
    // The inline methods cannot carry either.
    EXPECT_EQ(PageOf({"-STYLE:Daylight", "-METHOD:style"}, "prog.pas", Pascal).find("@media"),
              std::string::npos);
    const ChildResult help = Run({"-HELP"});
    EXPECT_NE(help.Out.find("-PRINTRULES"), std::string::npos);
}

TEST_F(KavroCliTest, AMissingPartnerIsSaidOnceAndThePagesAreWritten) {
    dir.Write("prog/styles/Lonely.ini", "[Styl]\r\nDark.Partner=Gone\r\n[Klicove slovo]\r\n"
                                        "Font.Style.B=Ano\r\n");
    before = Take(program);
    Source("a.pas");
    Source("b.pas");
    const ChildResult r = Run({"-STYLE:Lonely", "-q", "-MOREFILES", "-JOBS:2", "a.pas", "b.pas"});
    EXPECT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(r.Err, Line(Say(Msg::DarkPartnerMissing, 's', "Gone")));
    for (const char* page : {"a.html", "b.html"}) {
        ASSERT_TRUE(Exists(page));
        EXPECT_NE(ReadFile(Work(page)).find("font-weight : bold;"), std::string::npos);
        EXPECT_EQ(ReadFile(Work(page)).find("@media"), std::string::npos);
    }
    // A partner that does not load is said with its error, naming its file.
    dir.Write("prog/styles/Gone.ini", "[Komentar]\r\nFont.Color=greenish\r\n");
    before = Take(program);
    const ChildResult bad = Run({"-STYLE:Lonely", "a.pas"});
    EXPECT_EQ(bad.Status, 0) << bad.Err;
    EXPECT_NE(bad.Err.find("Gone.ini"), std::string::npos) << bad.Err;
    EXPECT_EQ(ReadFile(Work("a.html")).find("@media"), std::string::npos);
}
