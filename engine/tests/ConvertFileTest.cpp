// ConvertFile and ConvertDescriptors: the page layout, the title, the flags, the files left
// behind, and input/output errors. Each test works in its own program folder.
#include "engine/Engine.h"
#include "engine/SourceReader.h"

#include "base/Errors.h"
#include "base/IniFile.h"
#include "markup/tests/XhtmlCheck.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace kavro {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteAll(const fs::path& path, std::string_view text) {
    std::ofstream(path, std::ios::binary) << text;
}

class ConvertFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        char name[] = "/tmp/kavro-engine-XXXXXX";
        ASSERT_NE(::mkdtemp(name), nullptr);
        dir = name;
        ctx.ProgramDir = dir.string() + "/";
        fs::create_directory(dir / "styles");
        ctx.StyleName = "Test";
        ctx.Options.HomePageAddress = "https://example.test/";
        ctx.ConversionCancelled = &cancelled;
        THTMLStyles style{};
        style[hiNormalText].BorderSize = "1";
        style[hiNormalText].BorderStyle = "solid";
        style[hiKeyword].FontStyleB = true;
        style[hiComment].FontStyleI = true;
        SaveStyle(ctx.ProgramDir, "Test", style, false);
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path Source(std::string_view name, std::string_view text) {
        const fs::path path = dir / name;
        WriteAll(path, text);
        return path;
    }

    /// The page ConvertFile must write for `body` (the converted lines, each ending in CR LF),
    /// from the markup it built. An XHTML page's first line follows its head at once.
    std::string Page(std::string_view title, std::string_view body) const {
        std::string head = work.Markup.DocumentPrologue;
        head.replace(head.find("<title>%s") + 7, 2, title);
        return head + work.Markup.HighlightMarkup[hiNormalText].OpenTag +
               (ctx.Options.UseXhtml ? "" : "\r\n") + std::string(body) +
               work.Markup.HighlightMarkup[hiNormalText].CloseTag + "\r\n" +
               work.Markup.DocumentEpilogue + "\r\n";
    }

    std::string Listing() const { return kavro::testing::FolderContents(dir.string()); }

    fs::path dir;
    std::atomic<bool> cancelled{false};
    ConversionContext ctx;
    ConversionWorkspace work;
};

TEST_F(ConvertFileTest, EmptySourceGivesHeadClosingLineAndEpilogue) {
    ctx.StyleName = "Missing"; // defaults: no markup with the class method
    const fs::path source = Source("a.pas", "");
    EXPECT_EQ(ConvertFile(ctx, work, source, dir / "a.html", slAutodetect),
              ConversionOutcome::Converted);
    EXPECT_EQ(ReadAll(dir / "a.html"),
              "<html>\r\n<head>\r\n"
              "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1250\">\r\n"
              "<meta name=\"generator\" content=\"Kavro 2.5 (https://example.test/)\">\r\n"
              "<title>a.pas</title>\r\n</head>\r\n<body><pre>\r\n"
              "\r\n"
              "</pre></body></html>\r\n");
}

TEST_F(ConvertFileTest, OneLineForEverySourceLine) {
    const fs::path source = Source("u.pas", "begin\r\n{ x }\r\n\r\nend;\x1A\n\x1A tail\n");
    ConvertFile(ctx, work, source, dir / "u.html", slAutodetect);
    EXPECT_EQ(ReadAll(dir / "u.html"),
              Page("u.pas", "<span class=\"KlicoveSlovo\">begin</span>\r\n"
                            "<span class=\"Komentar\">{ x }</span>\r\n"
                            "\r\n"
                            "<span class=\"KlicoveSlovo\">end</span>;\x1A\r\n"));
    EXPECT_NE(work.Markup.HighlightMarkup[hiNormalText].OpenTag, "");
}

TEST_F(ConvertFileTest, LanguageChosenByTheCallerOrDetected) {
    const fs::path source = Source("x.txt", "begin 1");
    ConvertFile(ctx, work, source, dir / "1.html", slPascal);
    ConvertFile(ctx, work, source, dir / "2.html", slAutodetect);
    EXPECT_EQ(ReadAll(dir / "1.html"),
              Page("x.txt", "<span class=\"KlicoveSlovo\">begin</span> 1\r\n"));
    EXPECT_EQ(ReadAll(dir / "2.html"), Page("x.txt", "begin 1\r\n"));
}

TEST_F(ConvertFileTest, StyleIsReloadedForEveryFile) {
    const fs::path source = Source("a.c", "int");
    ConvertFile(ctx, work, source, dir / "1.html", slAutodetect);
    THTMLStyles plain{};
    SaveStyle(ctx.ProgramDir, "Test", plain, false);
    ConvertFile(ctx, work, source, dir / "2.html", slAutodetect);
    EXPECT_NE(ReadAll(dir / "1.html").find("<span class=\"KlicoveSlovo\">int</span>"),
              std::string::npos);
    EXPECT_EQ(ReadAll(dir / "2.html"), Page("a.c", "int\r\n"));
}

TEST_F(ConvertFileTest, MarkupFollowsEveryChangeOfStyleFileOrOptions) {
    const fs::path source = Source("a.c", "int");
    const std::string styleFile = ctx.ProgramDir + "styles/Test.ini";
    const std::string styleText = ReadAll(styleFile);
    const ConversionContext initial = ctx;
    struct Case {
        const char* What;
        std::function<void()> Change;
        std::string Line;   ///< the converted line after the change
        std::string InHead; ///< a part of the page head after the change
    };
    const Case cases[] = {
        {"nothing", [] {}, "<span class=\"KlicoveSlovo\">int</span>\r\n", "bold"},
        {"class names", [&] { ctx.Options.HighlightClassNames[hiKeyword] = "Keyword"; },
         "<span class=\"Keyword\">int</span>\r\n", ".Keyword"},
        {"method", [&] { ctx.Options.HighlightMethod = hmHtmlTags; }, "<b>int</b>\r\n", ""},
        {"style file rewritten where it stands",
         [&] {
             std::fstream(styleFile,
                          std::ios::binary | std::ios::in | std::ios::out | std::ios::trunc)
                 << "[Klicove slovo]\r\nFont.Style.U=Ano\r\n";
         },
         "<span class=\"KlicoveSlovo\">int</span>\r\n", "underline"},
        {"style file removed", [&] { fs::remove(styleFile); }, "int\r\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        ctx = initial;
        fs::remove(styleFile);
        WriteAll(styleFile, styleText);
        ConvertFile(ctx, work, source, dir / "1.html", slAutodetect);
        c.Change();
        ConvertFile(ctx, work, source, dir / "2.html", slAutodetect);
        const std::string page = ReadAll(dir / "2.html");
        EXPECT_EQ(page, Page("a.c", c.Line));
        EXPECT_NE(page.substr(0, page.find("<pre>")).find(c.InHead), std::string::npos);
    }
}

// A style file that is there but cannot be read fails the conversion with an error naming it:
// a page without its highlighting would pass for a good one. Nothing is created or replaced.
TEST_F(ConvertFileTest, AStyleFileThatCannotBeReadFailsTheConversion) {
    const fs::path source = Source("a.c", "int");
    const std::string styleFile = ctx.ProgramDir + "styles/Test.ini";
    const std::string styleText = ReadAll(styleFile);
    const struct {
        const char* what;
        std::function<void()> make;
        std::string reason;
    } cases[] = {
        {"larger than the limit",
         [&] { WriteAll(styleFile, styleText + std::string(IniMaxFileSize, '\n')); },
         IniTooLargeReason},
        {"a folder",
         [&] {
             fs::remove(styleFile);
             fs::create_directory(styleFile);
         },
         "Is a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteAll(dir / "old.html", "old page");
        ConvertFile(ctx, work, source, dir / "old.html", slAutodetect); // the style loaded once
        c.make();
        for (const char* target : {"new.html", "old.html"}) {
            WriteAll(dir / "old.html", "old page");
            try {
                ConvertFile(ctx, work, source, dir / target, slAutodetect);
                ADD_FAILURE() << target << " written";
            } catch (const EInOutError& e) {
                EXPECT_EQ(e.what(), "Unable to read " + styleFile + ": " + c.reason);
            }
            EXPECT_FALSE(fs::exists(dir / "new.html"));
            EXPECT_EQ(ReadAll(dir / "old.html"), "old page");
        }
        fs::remove_all(styleFile);
        WriteAll(styleFile, styleText);
    }
}

// The copies of one context (the workers of a batch) share the style they load: it is read once
// for all of them, and a change that the cache does not see (the same file, size and time) is not
// seen by any copy, while a context of its own reads the file.
TEST_F(ConvertFileTest, CopiesOfAContextShareTheLoadedStyle) {
    const fs::path source = Source("a.c", "int");
    const std::string styleFile = ctx.ProgramDir + "styles/Test.ini";
    std::vector<ConversionContext> workers(8, ctx);
    std::vector<ConversionWorkspace> workspaces(workers.size());
    {
        std::vector<std::jthread> threads;
        for (std::size_t i = 0; i < workers.size(); ++i)
            threads.emplace_back([&, i] {
                ConvertFile(workers[i], workspaces[i], source,
                            dir / ("w" + std::to_string(i) + ".html"), slAutodetect);
            });
    }
    const std::string bold = ReadAll(dir / "w0.html");
    EXPECT_NE(bold.find("<span class=\"KlicoveSlovo\">int</span>"), std::string::npos);
    for (std::size_t i = 1; i < workers.size(); ++i)
        EXPECT_EQ(ReadAll(dir / ("w" + std::to_string(i) + ".html")), bold) << i;

    // The same size and time, other bytes: underlined keywords instead of bold ones.
    struct stat before {};
    ASSERT_EQ(::stat(styleFile.c_str(), &before), 0);
    std::string text = ReadAll(styleFile);
    const auto at = text.find("Font.Style.B=Ano");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 16, "Font.Style.U=Ano");
    std::fstream(styleFile, std::ios::binary | std::ios::in | std::ios::out) << text;
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, styleFile.c_str(), times, 0), 0);

    // The context the workers were copied from has loaded nothing itself.
    ConvertFile(ctx, work, source, dir / "copy.html", slAutodetect);
    EXPECT_EQ(ReadAll(dir / "copy.html"), bold);
    ConversionContext own;
    own.ProgramDir = ctx.ProgramDir;
    own.StyleName = ctx.StyleName;
    own.Options = ctx.Options;
    ConversionWorkspace ownWork;
    ConvertFile(own, ownWork, source, dir / "own.html", slAutodetect);
    EXPECT_NE(ReadAll(dir / "own.html").find("underline"), std::string::npos);
}

TEST_F(ConvertFileTest, TitleIsTheEscapedNameInThePagesCodePage) {
    struct Case {
        std::string Name;
        std::string Title;
        std::string XhtmlTitle; // when it differs
    };
    const Case cases[] = {
        {"a&b<c>%d%s.txt", "a&amp;b&lt;c&gt;%d%s.txt", ""},
        {"\xC4\x8D\xC3\xA1p.txt", "\xE8\xE1p.txt", ""}, // UTF-8 "čáp" in Windows-1250
        {"\xCE\xBB.txt", "&#955;.txt", ""},             // no lambda in Windows-1250
        {"\xE8\xFF.txt", "\xE8\xFF.txt", ""},           // not UTF-8: the bytes as they are
        // Control characters: no bare line break in the head; XML forbids all but three.
        {"a\nb\tc\rd.txt", "a&#10;b&#9;c&#13;d.txt", ""},
        {"\x1b[1m\x01\x7f.txt", "&#27;[1m&#1;\x7f.txt", "&#xFFFD;[1m&#xFFFD;\x7f.txt"},
    };
    for (const bool xhtml : {false, true}) {
        ctx.Options.UseXhtml = xhtml;
        for (const Case& c : cases) {
            const fs::path source = Source(c.Name, "x");
            ConvertFile(ctx, work, source, dir / "t.html", slAutodetect);
            const std::string& title = xhtml && !c.XhtmlTitle.empty() ? c.XhtmlTitle : c.Title;
            EXPECT_EQ(ReadAll(dir / "t.html"), Page(title, "x\r\n")) << c.Name << xhtml;
        }
    }
}

TEST_F(ConvertFileTest, OnlyTheTitlePlaceholderIsFilledIn) {
    THTMLStyles style{};
    style[hiString].FontName = "A%sB%d";
    SaveStyle(ctx.ProgramDir, "Test", style, false);
    const fs::path source = Source("p.txt", "\"s\"");
    ConvertFile(ctx, work, source, dir / "p.html", slAutodetect);
    const std::string page = ReadAll(dir / "p.html");
    EXPECT_NE(page.find("<title>p.txt</title>"), std::string::npos);
    EXPECT_NE(page.find("font-family : A%sB%d;"), std::string::npos);
    EXPECT_EQ(page, Page("p.txt", "\"<span class=\"Retezec\">s</span>\"\r\n"));

    // An application title with a placeholder of its own stands in the generator unchanged.
    ctx.Options.ApplicationTitle = "K%sv%d";
    ConvertFile(ctx, work, source, dir / "p.html", slAutodetect);
    const std::string titled = ReadAll(dir / "p.html");
    EXPECT_NE(titled.find("content=\"K%sv%d 2.5 ("), std::string::npos) << titled;
    EXPECT_NE(titled.find("<title>p.txt</title>"), std::string::npos) << titled;
}

TEST_F(ConvertFileTest, ExistingTargetIsReplacedWhole) {
    const fs::path source = Source("a.txt", "x");
    WriteAll(dir / "a.html", std::string(100000, 'z'));
    ConvertFile(ctx, work, source, dir / "a.html", slAutodetect);
    EXPECT_EQ(ReadAll(dir / "a.html"), Page("a.txt", "x\r\n"));
}

TEST_F(ConvertFileTest, CancelledBeforehandTouchesNothing) {
    const fs::path source = Source("a.txt", "x");
    WriteAll(dir / "old.html", "old");
    cancelled = true;
    ConvertFile(ctx, work, source, dir / "old.html", slAutodetect);
    ConvertFile(ctx, work, source, dir / "new.html", slAutodetect);
    EXPECT_EQ(ReadAll(dir / "old.html"), "old");
    EXPECT_FALSE(fs::exists(dir / "new.html"));
    // Not even the style is loaded: a broken style file raises nothing.
    WriteAll(dir / "styles" / "Test.ini", "[Klicove slovo]\nFont.Color=nonsense\n");
    EXPECT_NO_THROW(ConvertFile(ctx, work, source, dir / "new.html", slAutodetect));
}

// ReadProgress hears of every block read, with the bytes read so far; a cancel set then stops
// the page in work and deletes it.
TEST_F(ConvertFileTest, ReadProgressCountsTheBlocksAndMayCancel) {
    std::string text;
    for (int i = 0; i < 60000; ++i)
        text += "line " + std::to_string(i) + "\r\n";
    const fs::path source = Source("a.txt", text);
    std::vector<std::uint64_t> reported;
    ctx.ReadProgress = [&](std::uint64_t bytes) { reported.push_back(bytes); };
    ConvertFile(ctx, work, source, dir / "a.html", slAutodetect);
    ASSERT_GE(reported.size(), 3U); // several blocks, then the read that finds the end
    for (std::size_t i = 1; i < reported.size(); ++i)
        EXPECT_LE(reported[i] - reported[i - 1], SourceReader::DefaultChunkSize);
    EXPECT_EQ(reported.back(), text.size());
    EXPECT_TRUE(fs::exists(dir / "a.html"));

    for (const std::size_t cancelAt : {1, 2}) {
        reported.clear();
        ctx.ReadProgress = [&](std::uint64_t bytes) {
            reported.push_back(bytes);
            if (reported.size() == cancelAt) cancelled = true;
        };
        cancelled = false;
        ConvertFile(ctx, work, source, dir / "b.html", slAutodetect);
        EXPECT_EQ(reported.size(), cancelAt);
        EXPECT_FALSE(fs::exists(dir / "b.html"));
    }
    EXPECT_EQ(ReadAll(source), text);
}

// Where only regular files are taken, a pipe without a writer, a device or a link to one is
// refused at once, before anything is read or created; a link to a regular file is taken.
TEST_F(ConvertFileTest, RegularSourcesOnlyRefusesPipesAndDevices) {
    ctx.RegularSourcesOnly = true;
    const fs::path fifo = dir / "fifo.pas";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    fs::create_symlink("/dev/zero", dir / "zero.pas");
    for (const fs::path& source : {fifo, fs::path("/dev/null"), dir / "zero.pas"}) {
        SCOPED_TRACE(source.string());
        try {
            ConvertFile(ctx, work, source, dir / "out.html", slPascal);
            ADD_FAILURE() << "not refused";
        } catch (const EInOutError& e) {
            EXPECT_EQ(std::string(e.what()),
                      "Unable to open " + source.string() + ": not a regular file");
        }
        EXPECT_FALSE(fs::exists(dir / "out.html"));
    }
    fs::create_symlink(Source("a.pas", "begin end."), dir / "link.pas");
    ConvertFile(ctx, work, dir / "link.pas", dir / "out.html", slAutodetect);
    EXPECT_TRUE(fs::exists(dir / "out.html"));
}

TEST_F(ConvertFileTest, UnrecognisedLanguageCreatesNoTarget) {
    const fs::path source = Source("page.htm", "<p>");
    WriteAll(dir / "kept.html", "mine");
    for (const TSourceLanguage language : {slAutodetect, slUnknown, TSourceLanguage(42)}) {
        EXPECT_EQ(ConvertFile(ctx, work, source, dir / "kept.html", language),
                  ConversionOutcome::LanguageNotDetected)
            << language;
        ConvertFile(ctx, work, source, dir / "new.html", language);
    }
    EXPECT_EQ(ReadAll(dir / "kept.html"), "mine");
    EXPECT_FALSE(fs::exists(dir / "new.html"));
    EXPECT_EQ(ConvertFile(ctx, work, Source("notes.", "x"), dir / "new.html", slAutodetect),
              ConversionOutcome::LanguageNotDetected);
    // A grammar name that no grammar has, whatever the language argument says.
    ctx.Grammar = "no-such-grammar";
    EXPECT_EQ(ConvertFile(ctx, work, Source("a.pas", "begin end."), dir / "kept.html", slPascal),
              ConversionOutcome::LanguageNotDetected);
    EXPECT_EQ(ReadAll(dir / "kept.html"), "mine");
}

TEST_F(ConvertFileTest, AScriptWithoutAnExtensionIsConvertedByItsFirstLine) {
    // The first line is read where the file stands, so the page still has every line.
    const fs::path script = Source("deploy", "#!/bin/sh\necho 1 # done\n");
    ASSERT_EQ(ConvertFile(ctx, work, script, dir / "deploy.html", slAutodetect),
              ConversionOutcome::Converted);
    const std::string page = ReadAll(dir / "deploy.html");
    EXPECT_NE(page.find("#!/bin/sh"), std::string::npos) << page;
    EXPECT_NE(page.find("# done"), std::string::npos) << page;
    std::string plain;
    ASSERT_EQ(ConvertText(ctx, work, "echo 1 # done\n", "notes", slAutodetect, plain),
              ConversionOutcome::Converted);
    EXPECT_EQ(plain.find("# done</"), std::string::npos) << "text has no comments";
    EXPECT_NE(page.find("# done</"), std::string::npos) << page;
}

// What each conversion comes to, one after another on one workspace, which keeps nothing of an
// earlier outcome: a page after a language not detected or a cancel is written as on a fresh
// one, and the caller's options are left as they were given.
TEST_F(ConvertFileTest, EveryConversionSaysWhatHappened) {
    enum Kind { Pascal, Html, Utf8 };
    struct Case {
        Kind source;
        bool cancel;
        bool descriptors;
        ConversionOutcome outcome;
    };
    const fs::path sources[] = {Source("a.pas", "begin end"), Source("b.htm", "<p>"),
                                Source("c.txt", "\xC4\x8D"
                                                "au\n")};
    const Case cases[] = {
        {Pascal, false, false, ConversionOutcome::Converted},
        {Html, false, false, ConversionOutcome::LanguageNotDetected},
        {Pascal, false, false, ConversionOutcome::Converted},
        {Pascal, true, false, ConversionOutcome::Cancelled},
        {Utf8, false, false, ConversionOutcome::Converted},
        {Html, true, false, ConversionOutcome::Cancelled}, // the cancel is seen first
        {Pascal, false, true, ConversionOutcome::Converted},
        {Html, false, true, ConversionOutcome::LanguageNotDetected},
        {Pascal, true, true, ConversionOutcome::Cancelled},
        {Utf8, false, true, ConversionOutcome::Converted},
        {Pascal, false, false, ConversionOutcome::Converted},
    };
    const std::string fresh[] = {"a", "b", "c"};
    std::map<Kind, std::string> expected;
    for (const Kind s : {Pascal, Utf8}) {
        ConversionWorkspace own;
        ASSERT_EQ(ConvertFile(ctx, own, sources[s], dir / (fresh[s] + "-fresh.html"), slAutodetect),
                  ConversionOutcome::Converted);
        expected[s] = ReadAll(dir / (fresh[s] + "-fresh.html"));
    }
    EXPECT_NE(expected[Utf8].find("charset=UTF-8"), std::string::npos);
    const MarkupOptions given = ctx.Options;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "case " << n);
        const fs::path target = dir / ("page" + std::to_string(n++) + ".html");
        cancelled = c.cancel;
        ConversionOutcome outcome;
        if (c.descriptors) {
            const int in = ::open(sources[c.source].c_str(), O_RDONLY);
            const int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            outcome = ConvertDescriptors(ctx, work, in, out, sources[c.source].filename().string(),
                                         slAutodetect);
            ::close(in);
            ::close(out);
        } else {
            outcome = ConvertFile(ctx, work, sources[c.source], target, slAutodetect);
        }
        cancelled = false;
        EXPECT_EQ(outcome, c.outcome);
        EXPECT_EQ(ctx.Options, given);
        if (outcome == ConversionOutcome::Converted) {
            EXPECT_EQ(ReadAll(target), expected[c.source]);
        } else if (!c.descriptors) {
            EXPECT_FALSE(fs::exists(target));
        } else {
            EXPECT_EQ(ReadAll(target), "");
        }
    }
}

// A page replaces only a page: an existing file whose name does not end in a page's extension
// (or the batch extension in force, unless that is a source's), or a link that leads to one, is
// refused and left as it was. New files of any name, pipes and devices are written.
TEST_F(ConvertFileTest, OnlyAnExistingPageIsReplaced) {
    const fs::path source = Source("in.pas", "begin end");
    const std::string before = "the user's own text\n";
    Source("real.cpp", before);
    Source("old.html", before);
    fs::create_symlink("real.cpp", dir / "page.html");
    fs::create_symlink("old.html", dir / "link.htm");
    fs::create_symlink("old.html", dir / "link.cc");
    const struct {
        std::string Target;
        std::string Extension; ///< the batch extension in force
        bool Exists;
        bool Refused;
    } cases[] = {
        // New files: nothing is replaced.
        {"new.html", "html", false, false},
        {"new.cc", "html", false, false},
        {"new", "html", false, false},
        // Pages, letters in any case, and the batch extension.
        {"a.html", "html", true, false},
        {"a.htm", "html", true, false},
        {"a.XHTML", "html", true, false},
        {"a.xht", "html", true, false},
        {"a.Html", "html", true, false},
        {"a.cpp.html", "html", true, false},
        {"a.page", "page", true, false},
        {"a.Shtml", "shtml", true, false},
        {"a.", "", true, false},
        {"link.htm", "html", true, false},
        // Anything else.
        {"b.cc", "html", true, true},
        {"b.cxx", "html", true, true},
        {"b.hh", "html", true, true},
        {"b.inc", "html", true, true},
        {"b.vb", "html", true, true},
        {"b.py", "html", true, true},
        {"b.cpp", "html", true, true},
        {"B.PAS", "html", true, true},
        {"b.php", "html", true, true},
        {"b.html.bak", "html", true, true},
        {"README", "html", true, true},
        {"notes.", "html", true, true},
        {"b.page", "html", true, true},
        // A batch extension that is a source's protects sources still.
        {"c.txt", "txt", true, true},
        {"c.pas", "pas", true, true},
        {"a.PHP", "php", true, true}, // a grammar's
        {"a.rs", "rs", true, true},
        // Links: the name and the file it leads to are both a page's.
        {"page.html", "html", true, true},
        {"link.cc", "html", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Target + " with ." + c.Extension);
        ctx.HtmlExtension = c.Extension;
        const fs::path target = dir / c.Target;
        if (c.Exists && !fs::exists(target)) WriteAll(target, before);
        const std::string listing = Listing();
        if (c.Refused) {
            try {
                ConvertFile(ctx, work, source, target, slAutodetect);
                ADD_FAILURE() << "no error";
            } catch (const EInOutError& e) {
                const std::string message = e.what();
                EXPECT_TRUE(message.starts_with("Unable to write to " + target.string() + ": "))
                    << message;
                EXPECT_TRUE(message.ends_with(", which is never replaced")) << message;
            }
            EXPECT_EQ(Listing(), listing);
        } else {
            ConvertFile(ctx, work, source, target, slAutodetect);
            EXPECT_NE(ReadAll(target).find("<html>"), std::string::npos);
        }
    }
    EXPECT_EQ(ReadAll(dir / "real.cpp"), before);
    EXPECT_TRUE(fs::is_symlink(dir / "page.html"));
    // The link's message names the file it leads to.
    ctx.HtmlExtension = "html";
    try {
        ConvertFile(ctx, work, source, dir / "page.html", slAutodetect);
        ADD_FAILURE() << "no error";
    } catch (const EInOutError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Unable to write to " + (dir / "page.html").string() + ": it leads to " +
                      (dir / "real.cpp").string() +
                      ", a file that is not a page, which is never replaced");
    }
}

TEST_F(ConvertFileTest, TargetThatIsTheSourceIsRefused) {
    const std::string text = "program p;\n";
    const fs::path source = Source("p.pas", text);
    fs::create_hard_link(source, dir / "hard.pas");
    fs::create_symlink(source, dir / "soft.pas");
    fs::create_directory(dir / "sub");
    const fs::path targets[] = {source, dir / "hard.pas", dir / "soft.pas",
                                dir / "sub" / ".." / "p.pas"};
    for (const fs::path& target : targets) {
        EXPECT_THROW(ConvertFile(ctx, work, source, target, slAutodetect), EInOutError) << target;
        EXPECT_EQ(ReadAll(source), text);
    }
    // Refused before the language is looked at, and the source stays.
    EXPECT_THROW(ConvertFile(ctx, work, source, source, slUnknown), EInOutError);
    EXPECT_EQ(ReadAll(source), text);
}

TEST_F(ConvertFileTest, InputOutputErrorsCarryAMessage) {
    // A missing source: raised before the target is touched.
    WriteAll(dir / "kept.html", "mine");
    try {
        ConvertFile(ctx, work, dir / "missing.pas", dir / "kept.html", slAutodetect);
        ADD_FAILURE() << "no error";
    } catch (const EInOutError& e) {
        EXPECT_NE(std::string(e.what()).find("No such file or directory"), std::string::npos)
            << e.what();
    }
    EXPECT_EQ(ReadAll(dir / "kept.html"), "mine");

    // A folder as the source, a target in a missing folder.
    fs::create_directory(dir / "folder.pas");
    EXPECT_THROW(ConvertFile(ctx, work, dir / "folder.pas", dir / "f.html", slAutodetect),
                 EInOutError);
    EXPECT_FALSE(fs::exists(dir / "f.html"));
    const fs::path source = Source("a.txt", "x");
    EXPECT_THROW(ConvertFile(ctx, work, source, dir / "nowhere" / "a.html", slAutodetect),
                 EInOutError);

    // A style that does not read: raised before any file is opened.
    WriteAll(dir / "styles" / "Test.ini", "[Klicove slovo]\nFont.Color=nonsense\n");
    EXPECT_THROW(ConvertFile(ctx, work, source, dir / "s.html", slAutodetect), EConvertError);
    EXPECT_FALSE(fs::exists(dir / "s.html"));
    fs::remove(dir / "styles" / "Test.ini");

    // A full device: the write fails.
    if (fs::exists("/dev/full")) {
        const int in = ::open(source.c_str(), O_RDONLY);
        const int out = ::open("/dev/full", O_WRONLY);
        ASSERT_GE(out, 0);
        try {
            ConvertDescriptors(ctx, work, in, out, "a.txt", slAutodetect);
            ADD_FAILURE() << "no error";
        } catch (const EInOutError& e) {
            EXPECT_NE(std::string(e.what()).find("Unable to write to"), std::string::npos);
        }
        ::close(in);
        ::close(out);
    }
}

TEST_F(ConvertFileTest, DescriptorsGiveTheSamePage) {
    const fs::path source = Source("d.pas", "begin { c }\nend");
    ConvertFile(ctx, work, source, dir / "file.html", slAutodetect);
    const int in = ::open(source.c_str(), O_RDONLY);
    const int out = ::open((dir / "fd.html").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ConvertDescriptors(ctx, work, in, out, "d.pas", slAutodetect);
    ::close(in);
    ::close(out);
    EXPECT_EQ(ReadAll(dir / "fd.html"), ReadAll(dir / "file.html"));

    // No scanner for the title's extension: nothing is written.
    const int in2 = ::open(source.c_str(), O_RDONLY);
    const int out2 = ::open((dir / "none.html").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    EXPECT_EQ(ConvertDescriptors(ctx, work, in2, out2, "d.htm", slAutodetect),
              ConversionOutcome::LanguageNotDetected);
    ::close(in2);
    ::close(out2);
    EXPECT_EQ(ReadAll(dir / "none.html"), "");
}

// A cancel or a failure in the middle of a page leaves every kind of existing target as it was,
// and nothing else behind: a plain file, a symbolic link (still a link), a file with a second
// hard link, a dangling link (still dangling); a new page does not appear under its name.
TEST_F(ConvertFileTest, CancelOrFailureLeavesTheOldTarget) {
    std::string text;
    for (int i = 0; i < 5000; ++i)
        text += "line " + std::to_string(i) + "\n";
    const fs::path source = Source("a.txt", text);
    WriteAll(dir / "plain.html", "old plain");
    WriteAll(dir / "real.html", "old real");
    fs::create_symlink("real.html", dir / "soft.html");
    WriteAll(dir / "one.html", "old hard");
    fs::create_hard_link(dir / "one.html", dir / "two.html");
    fs::create_symlink("nothing.html", dir / "dangling.html");
    const std::string before = Listing();

    struct {
        const char* target;
        bool failWrite; // else: cancelled at the first read
    } const cases[] = {{"plain.html", false},    {"soft.html", false}, {"two.html", false},
                       {"dangling.html", false}, {"new.html", false},  {"plain.html", true},
                       {"soft.html", true},      {"two.html", true},   {"dangling.html", true},
                       {"new.html", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.target) + (c.failWrite ? " write error" : " cancel"));
        cancelled = false;
        ctx.ReadProgress = [&](std::uint64_t) {
            if (!c.failWrite) cancelled = true;
        };
        if (c.failWrite) {
            // No file may grow beyond 4 KiB: the page's first block fails to be written.
            const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
            rlimit old{};
            ::getrlimit(RLIMIT_FSIZE, &old);
            rlimit small = old;
            small.rlim_cur = 4096;
            ::setrlimit(RLIMIT_FSIZE, &small);
            EXPECT_THROW(ConvertFile(ctx, work, source, dir / c.target, slAutodetect), EInOutError);
            ::setrlimit(RLIMIT_FSIZE, &old);
            std::signal(SIGXFSZ, oldHandler);
        } else {
            ConvertFile(ctx, work, source, dir / c.target, slAutodetect);
            EXPECT_TRUE(cancelled);
        }
        EXPECT_EQ(Listing(), before);
    }
}

// A finished page replaces the file the target names; a link stays a link and a replaced file
// keeps its permission bits.
TEST_F(ConvertFileTest, PageReplacesTheFileALinkNames) {
    const fs::path source = Source("a.txt", "x");
    const std::string page = [&] {
        ConvertFile(ctx, work, source, dir / "first.html", slAutodetect);
        return ReadAll(dir / "first.html");
    }();
    WriteAll(dir / "real.html", "old");
    fs::permissions(dir / "real.html", fs::perms(0640));
    fs::create_symlink("real.html", dir / "soft.html");
    fs::create_directory(dir / "out");
    fs::create_symlink("out/made.html", dir / "dangling.html");

    ConvertFile(ctx, work, source, dir / "soft.html", slAutodetect);
    ConvertFile(ctx, work, source, dir / "dangling.html", slAutodetect);
    EXPECT_TRUE(fs::is_symlink(dir / "soft.html"));
    EXPECT_EQ(ReadAll(dir / "real.html"), page);
    EXPECT_EQ(fs::status(dir / "real.html").permissions(), fs::perms(0640));
    EXPECT_TRUE(fs::is_symlink(dir / "dangling.html"));
    EXPECT_EQ(ReadAll(dir / "out" / "made.html"), page);
    EXPECT_EQ(fs::directory_iterator(dir / "out")->path().filename(), "made.html");
    // A page the user may not write is not replaced behind their back.
    if (::geteuid() != 0) {
        fs::permissions(dir / "real.html", fs::perms(0444));
        EXPECT_THROW(ConvertFile(ctx, work, Source("b.txt", "y"), dir / "soft.html", slAutodetect),
                     EInOutError);
        EXPECT_EQ(ReadAll(dir / "real.html"), page);
    }
}

// A target that is no regular file is written as it stands and never removed: a pipe gets the
// page, and a cancelled page leaves the device in place.
TEST_F(ConvertFileTest, SpecialTargetIsWrittenDirectly) {
    const fs::path source = Source("a.txt", "x");
    ConvertFile(ctx, work, source, dir / "file.html", slAutodetect);
    const fs::path fifo = dir / "fifo.html";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    std::string received;
    std::thread reader([&] { received = ReadAll(fifo); });
    ConvertFile(ctx, work, source, fifo, slAutodetect);
    reader.join();
    EXPECT_EQ(received, ReadAll(dir / "file.html"));
    EXPECT_TRUE(fs::is_fifo(fifo));

    ctx.ReadProgress = [&](std::uint64_t) { cancelled = true; };
    ConvertFile(ctx, work, source, "/dev/null", slAutodetect);
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

// Where a target pipe needs a reader, one that nobody reads is refused at once instead of waited
// for; one with a reader gets the page, written with the usual waits.
TEST_F(ConvertFileTest, PipeTargetNeedsReaderRefusesAPipeNobodyReads) {
    ctx.PipeTargetNeedsReader = true;
    const fs::path source = Source("a.txt", "x");
    ConvertFile(ctx, work, source, dir / "file.html", slAutodetect);
    const fs::path fifo = dir / "fifo.html";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    try {
        ConvertFile(ctx, work, source, fifo, slAutodetect);
        ADD_FAILURE() << "not refused";
    } catch (const EInOutError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Unable to create " + fifo.string() + ": no process reads the pipe");
    }
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    ConvertFile(ctx, work, source, fifo, slAutodetect); // the page fits the pipe's buffer
    std::string received;
    char block[4096];
    for (ssize_t n; (n = ::read(reader, block, sizeof block)) > 0;)
        received.append(block, static_cast<std::size_t>(n));
    ::close(reader);
    EXPECT_EQ(received, ReadAll(dir / "file.html"));
    EXPECT_TRUE(fs::is_fifo(fifo));
}

// A target that names an open descriptor of the process, in any of its spellings, is written
// through that descriptor where it stands: a file opened for appending keeps what it held.
TEST_F(ConvertFileTest, AnOpenDescriptorIsWrittenWhereItStands) {
    const fs::path source = Source("a.txt", "x");
    ConvertFile(ctx, work, source, dir / "file.html", slAutodetect);
    const std::string page = ReadAll(dir / "file.html");
    const std::string pid = std::to_string(::getpid());
    const struct {
        const char* Folder; ///< where the process's descriptors are seen
        int Flags;
        off_t Offset; ///< where the descriptor stands (a file opened without O_APPEND)
        std::string Expected;
    } cases[] = {
        {"/proc/self/fd/", O_WRONLY | O_APPEND, 0, "earlier\n" + page},
        {"/dev/fd/", O_WRONLY | O_APPEND, 0, "earlier\n" + page},
        {"/proc/thread-self/fd/", O_RDWR | O_APPEND, 0, "earlier\n" + page},
        {nullptr, O_WRONLY | O_APPEND, 0, "earlier\n" + page}, // /proc/PID/fd/
        {"/proc/self/fd/", O_WRONLY, 3, "ear" + page},
    };
    for (const auto& c : cases) {
        const std::string folder = c.Folder != nullptr ? c.Folder : "/proc/" + pid + "/fd/";
        SCOPED_TRACE(folder);
        WriteAll(dir / "log.html", "earlier\n");
        const int fd = ::open((dir / "log.html").c_str(), c.Flags);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::lseek(fd, c.Offset, SEEK_SET), c.Offset);
        ConvertFile(ctx, work, source, folder + std::to_string(fd), slAutodetect);
        EXPECT_GE(::fcntl(fd, F_GETFD), 0); // still open: it is the caller's
        ::close(fd);
        EXPECT_EQ(ReadAll(dir / "log.html"), c.Expected);
    }
    // A descriptor open only for reading is not written, and its file stays as it was.
    WriteAll(dir / "log.html", "earlier\n");
    const int fd = ::open((dir / "log.html").c_str(), O_RDONLY);
    EXPECT_THROW(ConvertFile(ctx, work, source, "/dev/fd/" + std::to_string(fd), slAutodetect),
                 EInOutError);
    ::close(fd);
    EXPECT_EQ(ReadAll(dir / "log.html"), "earlier\n");
    EXPECT_EQ(Listing().find(".tmp"), std::string::npos);
}

// A cancel takes effect within one read block, not at the end of a line: a single line fed
// through a fifo is given up after the first block, with the old target as it was.
TEST_F(ConvertFileTest, CancelStopsWithinOneLine) {
    const fs::path source = dir / "line.txt";
    ASSERT_EQ(::mkfifo(source.c_str(), 0644), 0);
    WriteAll(dir / "line.html", "old");
    const auto oldHandler = std::signal(SIGPIPE, SIG_IGN);
    std::size_t fed = 0;
    std::thread feeder([&] {
        const int fd = ::open(source.c_str(), O_WRONLY);
        const std::string block(1 << 16, 'x');
        // At most 1 GiB of one line, until the conversion closes its end.
        while (fed < (std::size_t{1} << 30)) {
            const ssize_t n = ::write(fd, block.data(), block.size());
            if (n <= 0) break;
            fed += static_cast<std::size_t>(n);
        }
        ::close(fd);
    });
    // The code page is given: no first bytes are held back to decide it.
    ctx.SourceEncoding = seWindows1250;
    ctx.ReadProgress = [&](std::uint64_t) { cancelled = true; }; // once the first block is in
    ConvertFile(ctx, work, source, dir / "line.html", slAutodetect);
    feeder.join();
    std::signal(SIGPIPE, oldHandler);
    EXPECT_LT(fed, std::size_t{4} << 20); // one read chunk and what the pipe holds
    EXPECT_EQ(ReadAll(dir / "line.html"), "old");
    EXPECT_EQ(Listing(), "line.html: old\n");
}

// A pipe whose output is its own input would grow the file until the disk is full.
TEST_F(ConvertFileTest, OutputIntoItsOwnInputIsRefused) {
    const fs::path source = Source("a.txt", "x\n");
    const int in = ::open(source.c_str(), O_RDONLY);
    const int out = ::open(source.c_str(), O_WRONLY | O_APPEND);
    EXPECT_THROW(ConvertDescriptors(ctx, work, in, out, "a.txt", slText), EInOutError);
    ::close(in);
    ::close(out);
    EXPECT_EQ(ReadAll(source), "x\n");
}

// An XHTML page parses as XML whatever its source holds: control characters that XML forbids
// become the replacement character, and markup left open by the source is closed. An HTML page
// keeps every byte.
TEST_F(ConvertFileTest, XhtmlPagesParseAsXml) {
    THTMLStyles style{};
    for (THTMLStyle& s : style)
        s.FontStyleB = true;
    SaveStyle(ctx.ProgramDir, "Test", style, false);
    const struct {
        const char* Name;
        std::string Text;
        const char* Body; // the converted lines, XHTML, inline CSS markup written as [K] ...
    } cases[] = {
        {"ff.c", "\f\nint x;\x01\x1B\t\x7F", "&#xFFFD;\r\n[K]int[/K] x;&#xFFFD;&#xFFFD;\t\x7F\r\n"},
        {"s.c", "\"a\fb", "\"[S]a&#xFFFD;b\r\n[/S]"},
        {"a.pas", "asm 'x", "[K]asm[/K][A] '[S]x\r\n[/S][/A]"},
        {"b.cpp", "asm { /* x", "[K]asm[/K] {[A] [C]/* x\r\n[/C][/A]"},
        {"c\x02.txt", "(a", "[C](a\r\n[/C]"},
    };
    for (const std::uint8_t method : {std::uint8_t{hmHtmlTags}, std::uint8_t{hmCssStyle}}) {
        ctx.Options.HighlightMethod = method;
        ctx.Options.UseXhtml = true;
        for (const auto& c : cases) {
            const fs::path source = Source(c.Name, c.Text);
            ConvertFile(ctx, work, source, dir / "x.html", slAutodetect);
            const std::string page = ReadAll(dir / "x.html");
            std::string body = c.Body;
            for (const auto& [mark, item] : {std::pair{"[K]", hiKeyword},
                                             {"[S]", hiString},
                                             {"[C]", hiComment},
                                             {"[A]", hiAssembler}}) {
                const std::string close = "[/" + std::string(mark).substr(1);
                for (auto at = body.find(mark); at != std::string::npos; at = body.find(mark))
                    body.replace(at, 3, work.Markup.HighlightMarkup[item].OpenTag);
                for (auto at = body.find(close); at != std::string::npos; at = body.find(close))
                    body.replace(at, 4, work.Markup.HighlightMarkup[item].CloseTag);
            }
            std::string title = c.Name;
            if (const auto at = title.find('\x02'); at != std::string::npos)
                title.replace(at, 1, "&#xFFFD;");
            EXPECT_EQ(page, Page(title, body)) << c.Name << " method " << int{method};
            EXPECT_EQ(test::XmlErrors(page), "") << c.Name << "\n" << page;
        }
    }
    ctx.Options.UseXhtml = false;
    ConvertFile(ctx, work, Source("ff.c", "\f\x01"), dir / "x.html", slAutodetect);
    EXPECT_EQ(ReadAll(dir / "x.html"), Page("ff.c", "\f\x01\r\n"));
}

// Pages no XML parser rejects: on a Windows-1250 page the five bytes the code page leaves
// undefined, on a UTF-8 page U+FFFE and U+FFFF become U+FFFD, in the body and in the title (a
// well-formed UTF-8 name has them replaced on either code page), and the first line follows
// "<pre>" at once, so that no blank line opens the page. An HTML page keeps every byte.
TEST_F(ConvertFileTest, XhtmlPagesHoldNothingAnXmlParserRejects) {
    const std::string fffd = "&#xFFFD;";
    const std::string utf8Name = "n\xEF\xBF\xBE\xEF\xBF\xBF\xC2\x81.txt"; // U+FFFE U+FFFF U+0081
    const std::string ascii(100000, 'a'); // more than the first block the code page is decided by
    const struct {
        const char* What;
        std::string Name, Text;
        TSourceEncoding Encoding;
        std::string Title, Body;         // the XHTML page's
        std::string HtmlTitle, HtmlBody; // the HTML page's
    } cases[] = {
        {"undefined bytes", "u.txt", "a\x81\x83\x88\x90\x98 \x9A\xE8", seAuto, "u.txt",
         "a" + fffd + fffd + fffd + fffd + fffd + " \x9A\xE8", "u.txt",
         "a\x81\x83\x88\x90\x98 \x9A\xE8"},
        {"noncharacters", "c.txt",
         "a\xEF\xBF\xBE b\xEF\xBF\xBF c\xEF\xBF\xBD d\xEF\xBF\xAF \xC2\x81", seAuto, "c.txt",
         "a" + fffd + " b" + fffd + " c\xEF\xBF\xBD d\xEF\xBF\xAF \xC2\x81", "c.txt",
         "a\xEF\xBF\xBE b\xEF\xBF\xBF c\xEF\xBF\xBD d\xEF\xBF\xAF \xC2\x81"},
        {"UTF-8 name, Windows-1250 page", utf8Name, "x", seAuto, "n" + fffd + fffd + fffd + ".txt",
         "x", "n&#65534;&#65535;\x81.txt", "x"},
        {"UTF-8 name, UTF-8 page", utf8Name, "\xC4\x8D", seAuto, "n" + fffd + fffd + "\xC2\x81.txt",
         "\xC4\x8D", utf8Name, "\xC4\x8D"},
        {"Windows-1250 name", "r\x81\x98.txt", "x", seAuto, "r" + fffd + fffd + ".txt", "x",
         "r\x81\x98.txt", "x"},
        // Windows-1250 bytes that a UTF-8 page would take for U+FFFF are letters here.
        {"UTF-8 bytes on a Windows-1250 page", "w.txt", "\xEF\xBF\xBF", seWindows1250, "w.txt",
         "\xEF\xBF\xBF", "w.txt", "\xEF\xBF\xBF"},
        // A large file begun as Windows-1250 and carried over to UTF-8 on the way, and one that
        // stays Windows-1250.
        {"late UTF-8", "l.txt", ascii + "\n\xEF\xBF\xBF \xC3\xA9", seAuto, "l.txt",
         ascii + "\r\n" + fffd + " \xC3\xA9", "l.txt", ascii + "\r\n\xEF\xBF\xBF \xC3\xA9"},
        {"late Windows-1250", "m.txt", ascii + "\n\x98\xE8", seAuto, "m.txt",
         ascii + "\r\n" + fffd + "\xE8", "m.txt", ascii + "\r\n\x98\xE8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        ctx.SourceEncoding = c.Encoding;
        const fs::path source = Source(c.Name, c.Text);
        ctx.Options.UseXhtml = true;
        ConvertFile(ctx, work, source, dir / "x.html", slAutodetect);
        const std::string page = ReadAll(dir / "x.html");
        EXPECT_EQ(page, Page(c.Title, c.Body + "\r\n"));
        EXPECT_NE(page.find("<body><pre><span class=\"NormalniText\">" + c.Body + "\r\n"),
                  std::string::npos);
        EXPECT_EQ(test::XhtmlErrors(page), "") << page;
        ctx.Options.UseXhtml = false;
        ConvertFile(ctx, work, source, dir / "h.html", slAutodetect);
        EXPECT_EQ(ReadAll(dir / "h.html"), Page(c.HtmlTitle, c.HtmlBody + "\r\n"));
        fs::remove(source);
    }

    // A noncharacter cut by the end of a block that the page is written in: the source's
    // characters stand at every offset from the blocks' edges, on a file and through a pipe.
    ctx.SourceEncoding = seAuto;
    ctx.Options.UseXhtml = true;
    std::string nonchars;
    std::string replaced;
    for (int i = 0; i < 150000; ++i) {
        nonchars += "\xEF\xBF\xBF";
        replaced += fffd;
    }
    for (const std::size_t lead : {0, 1, 2}) {
        const std::string text = std::string(lead, 'x') + nonchars;
        const fs::path source = Source("big.txt", text);
        ConvertFile(ctx, work, source, dir / "big.html", slAutodetect);
        const std::string expected = Page("big.txt", std::string(lead, 'x') + replaced + "\r\n");
        EXPECT_EQ(ReadAll(dir / "big.html"), expected) << lead;
        const int in = ::open(source.c_str(), O_RDONLY);
        const int out = ::open((dir / "fd.html").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ConvertDescriptors(ctx, work, in, out, "big.txt", slAutodetect);
        ::close(in);
        ::close(out);
        EXPECT_EQ(ReadAll(dir / "fd.html"), expected) << lead;
    }
    EXPECT_EQ(test::XmlErrors(ReadAll(dir / "big.html")), "");
}

// A style file cannot put markup into a page: font names that try to end their declaration, rule,
// attribute or element reach every page escaped, with every method, and the XHTML page stays
// valid; a size or border style that could do the same is the style's error, and no page is
// written.
TEST_F(ConvertFileTest, AStyleFileCannotPutMarkupIntoAPage) {
    const char* const names[] = {"x;}</style><script>alert(1)</script><style>",
                                 "a\" onmouseover=\"alert(2)",
                                 "b' onmouseover='alert(3)",
                                 "c}]]></style><script>alert(4)</script>{",
                                 "d\\\";x:url(javascript:alert(5))",
                                 "e&amp;&#60;script&#62;<!-- -->"};
    std::string styleText;
    for (const THighlightItem item : AllHighlightItems)
        styleText += std::string("[") + StyleSectionNames[item] + "]\nFont.Name=" + names[item] +
                     "\nFont.Style.B=Ano\nFont.Size=1.5\nBorder.Size=1\nBorder.Style=solid\n";
    WriteAll(dir / "styles" / "Test.ini", styleText);
    const fs::path source = Source("a.pas", "begin { c } 'str' 12; asm mov ax, 1 end;\n");
    const auto lower = [](std::string text) {
        for (char& c : text)
            c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        return text;
    };
    for (const std::uint8_t method : {hmHtmlTags, hmCssStyle, hmCssClass}) {
        for (const bool xhtml : {false, true}) {
            SCOPED_TRACE("method " + std::to_string(method) + (xhtml ? " XHTML" : " HTML"));
            ctx.Options.HighlightMethod = method;
            ctx.Options.UseXhtml = xhtml;
            ConvertFile(ctx, work, source, dir / "a.html", slAutodetect);
            const std::string page = ReadAll(dir / "a.html");
            EXPECT_EQ(lower(page).find("<script"), std::string::npos) << page;
            const bool css = xhtml || method != hmHtmlTags;
            EXPECT_NE(page.find(css ? "x\\3B \\7D \\3C /style\\3E \\3C script\\3E alert(1)"
                                    : "x&#59;&#125;&lt;/style&gt;&lt;script&gt;alert(1)"),
                      std::string::npos)
                << page;
            // As a parser reads the page (a browser's for HTML): no script element, no event
            // attribute, one style element at most.
            const std::string count = "count(//*[local-name()='script']) + count(//@onmouseover)"
                                      " + number(count(//*[local-name()='style']) > 1)";
            EXPECT_EQ(test::RunXmllint(page, std::string(xhtml ? "" : "--html ") +
                                                 "--nonet --xpath \"" + count + "\""),
                      std::make_pair(std::string("0\n"), 0))
                << page;
            if (xhtml) {
                EXPECT_EQ(test::XhtmlErrors(page), "") << page;
            }
        }
    }

    WriteAll(dir / "a.html", "mine");
    for (const char* key : {"Font.Size", "Border.Size", "Border.Style"}) {
        WriteAll(dir / "styles" / "Test.ini",
                 std::string("[Komentar]\n") + key + "=1;}</style><script>alert(1)</script>\n");
        try {
            ConvertFile(ctx, work, source, dir / "a.html", slAutodetect);
            ADD_FAILURE() << key << " loaded";
        } catch (const EConvertError& e) {
            EXPECT_NE(
                std::string(e.what()).find("styles/Test.ini, [Komentar] " + std::string(key) + ")"),
                std::string::npos)
                << e.what();
        }
        EXPECT_EQ(ReadAll(dir / "a.html"), "mine") << key;
    }
}

} // namespace
} // namespace kavro
