// The HTML Help viewer against an engine that records its commands: which file, command and
// data value each help request sends, and when it sends nothing.
#include "help/LumHTMLHelp.h"

#include <gtest/gtest.h>

#include "base/FileNames.h"
#include "tests/support/TestFiles.h"

namespace kavro {
namespace {

// The defaulted comparison covers the four fields, so a test can compare whole vectors of calls.
// Data also compares by the alternative it holds: the number 0 and an empty text are different.
struct Call {
    WindowId Window;
    std::string File;
    THtmlHelpCommand Command;
    THtmlHelpData Data;
    bool operator==(const Call&) const = default;
};

// GoogleTest finds this through argument-dependent lookup when an expectation fails, so it has to
// stay in the namespace of Call.
void PrintTo(const Call& call, std::ostream* out) {
    *out << "{window " << call.Window << ", \"" << call.File << "\", command " << call.Command
         << ", ";
    // The number branch takes for granted that data which is no text is a 32-bit number; std::get
    // throws for another alternative.
    if (const auto* text = std::get_if<std::string>(&call.Data))
        *out << '"' << *text << '"';
    else
        *out << std::get<std::uint32_t>(call.Data);
    *out << "}";
}

class RecordingEngine final : public THtmlHelpEngine {
public:
    explicit RecordingEngine(std::vector<Call>& calls) : Calls_(calls) {}
    void HtmlHelp(WindowId window, const std::string& file, THtmlHelpCommand command,
                  const THtmlHelpData& data) override {
        Calls_.push_back({window, file, command, data});
    }

private:
    // A reference to the fixture's vector, because the engine itself is moved into the unit and
    // the test can no longer reach it.
    std::vector<Call>& Calls_;
};

// This is 1234; being nonzero, it tells requests sent for the main window from the closing
// command, which is expected with window 0.
constexpr WindowId MainWindow = 0x4d2;

class HelpViewerTest : public ::testing::Test {
protected:
    HelpViewerTest() : Cwd(Work.Path()) {
        Work.Write("kavro.chm", "help");
        Work.Write("other.chm", "help");
        Manager.HelpFile = "kavro.chm";
        Manager.ActiveWindow = [] { return MainWindow; };
    }
    // Kept apart from the constructor so that a test can first register other viewers or choose
    // the program's folder.
    void Start(const std::string& programDir = {}) {
        Unit = std::make_unique<THtmlHelpUnit>(
            Manager, std::make_unique<RecordingEngine>(Calls),
            THelpFileLookup{programDir, RegularFileExists},
            [this](const std::string& text, const std::string& title) {
                Warnings.push_back(title + ": " + text);
            });
    }

    // Work stands before Cwd because members are initialised in the order of declaration, and Cwd
    // needs its path.
    testing::TempDir Work;
    testing::CurrentDir Cwd;
    THelpManager Manager;
    std::vector<Call> Calls;
    std::vector<std::string> Warnings;
    // Declared last and so destroyed first: whatever the unit still sends or reads while it ends
    // finds Calls, Warnings and Manager alive.
    std::unique_ptr<THtmlHelpUnit> Unit;
};

TEST_F(HelpViewerTest, EachRequestSendsItsCommandWithTheHelpFileAndItsData) {
    struct Case {
        const char* Name;
        std::function<void(THelpManager&)> Request;
        Call Expected;
    };
    // A topic travels inside the file text, after " ::/", with the number 0 as data; a keyword
    // travels as text data and a context as its number.
    const Case cases[] = {
        {"F1 on the main window",
         [](THelpManager& m) { m.KeywordHelp("cz/hlavniokno.html"); },
         {MainWindow, "kavro.chm", HH_DISPLAY_INDEX, std::string("cz/hlavniokno.html")}},
        {"a topic",
         [](THelpManager& m) { m.ShowTopic("cz/nastaveni.html"); },
         {MainWindow, "kavro.chm ::/cz/nastaveni.html", HH_DISPLAY_TOPIC, std::uint32_t{0}}},
        {"the contents",
         [](THelpManager& m) { m.ShowTableOfContents(); },
         {MainWindow, "kavro.chm", HH_DISPLAY_TOC, std::uint32_t{0}}},
        {"a context of the application's file",
         [](THelpManager& m) { m.ContextHelp(1001, ""); },
         {MainWindow, "kavro.chm", HH_HELP_CONTEXT, std::uint32_t{1001}}},
        {"a context of another existing file",
         [](THelpManager& m) { m.ContextHelp(7, "other.chm"); },
         {MainWindow, "other.chm", HH_HELP_CONTEXT, std::uint32_t{7}}},
    };
    Start();
    for (const Case& c : cases) {
        // The unit serves the whole table, so the record is emptied before the next request.
        // Comparing with a list of one also catches a request that sends its command twice.
        Calls.clear();
        c.Request(Manager);
        EXPECT_EQ(Calls, std::vector<Call>{c.Expected}) << c.Name;
    }
    EXPECT_TRUE(Warnings.empty());
}

// A file named in the request is not replaced by the application's own: kavro.chm lies in the
// current directory, yet nothing may be sent.
TEST_F(HelpViewerTest, AContextNamingAMissingFileDoesNothingThoughTheApplicationsFileExists) {
    Start();
    Manager.ContextHelp(7, "missing.chm");
    EXPECT_TRUE(Calls.empty());
}

TEST_F(HelpViewerTest, WithoutTheFileInTheCurrentDirectoryOrBesideTheProgramNothingIsShown) {
    testing::TempDir elsewhere, programDir;
    Start(programDir.Dir());
    // The move comes after Start, while kavro.chm still lies in the first directory. The
    // expectation therefore also holds the unit to looking for the file at the time of the
    // request.
    testing::CurrentDir moved(elsewhere.Path());
    Manager.KeywordHelp("cz/hlavniokno.html");
    Manager.ShowTopic("cz/nastaveni.html");
    Manager.ShowTableOfContents();
    Manager.ContextHelp(1000, "");
    EXPECT_TRUE(Calls.empty());
}

TEST_F(HelpViewerTest, AHelpFileMissingInTheCurrentDirectoryIsTakenFromBesideTheProgram) {
    testing::TempDir elsewhere, programDir;
    programDir.Write("kavro.chm", "help");
    Start(programDir.Dir());
    testing::CurrentDir moved(elsewhere.Path());
    Manager.ShowTopic("cz/styly.html");
    // This file is in neither folder, so the list below still has one call, the topic's.
    Manager.ContextHelp(1, "missing.chm");
    EXPECT_EQ(Calls,
              (std::vector<Call>{{MainWindow, programDir.Dir() + "kavro.chm ::/cz/styly.html",
                                  HH_DISPLAY_TOPIC, std::uint32_t{0}}}));
}

TEST_F(HelpViewerTest, TheViewersAnswers) {
    Start();
    TLumHelpViewer& viewer = *Unit->Viewer();
    EXPECT_EQ(viewer.GetViewerName(), "HtmlHelp");
    EXPECT_EQ(viewer.UnderstandsKeyword("anything"), 1);
    EXPECT_TRUE(viewer.CanShowTableOfContents());
    EXPECT_TRUE(viewer.UnderstandsTopic("x.html"));
    // The answer is yes even for a file that does not exist; its absence shows only when the
    // context is requested, as the test with the missing file checks.
    EXPECT_TRUE(viewer.UnderstandsContext(5, "missing.chm"));
    std::unique_ptr<std::vector<std::string>> strings = viewer.GetHelpStrings("cz/o_programu.html");
    ASSERT_NE(strings, nullptr);
    EXPECT_EQ(*strings, std::vector<std::string>{"HtmlHelp: cz/o_programu.html"});
    // The first list is still held here, so its address cannot be reused and unequal pointers do
    // mean two lists.
    EXPECT_NE(viewer.GetHelpStrings("x").get(), strings.get()) << "every call makes a new list";
}

// A competing viewer that claims each keyword and the contents, and notes in Shown_ what it was
// asked to show. An empty list then proves that the selector passed it over.
class NamedViewer final : public ICustomHelpViewer {
public:
    NamedViewer(std::string name, std::vector<std::string>& shown)
        : Name_(std::move(name)), Shown_(shown) {}
    std::string GetViewerName() override { return Name_; }
    int UnderstandsKeyword(const std::string&) override { return 1; }
    std::unique_ptr<std::vector<std::string>> GetHelpStrings(const std::string& k) override {
        return std::make_unique<std::vector<std::string>>(1, Name_ + ": " + k);
    }
    bool CanShowTableOfContents() override { return true; }
    void ShowTableOfContents() override { Shown_.push_back(Name_ + " contents"); }
    void ShowHelp(const std::string& k) override { Shown_.push_back(Name_ + " " + k); }
    void NotifyID(int) override {}
    void SoftShutDown() override {}
    void ShutDown() override {}

private:
    std::string Name_;
    // The vector is a local of the test and ends before the fixture's Manager does. The shutdown
    // methods above must therefore leave it alone, as their empty bodies do.
    std::vector<std::string>& Shown_;
};

TEST_F(HelpViewerTest, AfterTwoOtherViewersTheSelectorPicksTheHtmlHelpViewer) {
    std::vector<std::string> shown;
    Manager.RegisterViewer(std::make_shared<NamedViewer>("Beta", shown));
    Manager.RegisterViewer(std::make_shared<NamedViewer>("Alpha", shown));
    Start();
    EXPECT_EQ(Unit->Viewer()->ViewerId, 3);
    // HtmlHelp comes third both by registration (Beta, Alpha, HtmlHelp) and by alphabet (Alpha,
    // Beta, HtmlHelp), which is index 2 counted from zero. The strings passed in are arbitrary.
    EXPECT_EQ(Manager.HelpSelector->SelectKeyword({"a", "b", "c"}), 2);
    EXPECT_EQ(Manager.HelpSelector->TableOfContents({"a", "b", "c"}), 2);
    Manager.KeywordHelp("cz/hlavniokno.html");
    Manager.ShowTableOfContents();
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(Calls.size(), 2u);
}

TEST_F(HelpViewerTest, EndingClosesAllHelpWindowsAndReleasesTheViewer) {
    Start();
    Unit->Finish();
    EXPECT_EQ(Calls, (std::vector<Call>{{0, "", HH_CLOSE_ALL, std::uint32_t{0}}}));
    EXPECT_EQ(Manager.HelpSelector, nullptr);
    // Emptied after the closing command was checked, so that the last expectation sees just what
    // the later request and the unit's destruction add.
    Calls.clear();
    Manager.KeywordHelp("cz/hlavniokno.html");
    Unit.reset();
    EXPECT_TRUE(Calls.empty()) << "a released viewer gets no requests and closes nothing twice";
}

TEST_F(HelpViewerTest, TheManagersShutDownClosesTheWindowsAndTheEndAddsNothing) {
    Start();
    Manager.ShutDown();
    // The unit is destroyed before the check, so a second closing command from its end would show
    // up in the list.
    Unit.reset();
    EXPECT_EQ(Calls, (std::vector<Call>{{0, "", HH_CLOSE_ALL, std::uint32_t{0}}}));
}

TEST_F(HelpViewerTest, WithoutAnEngineTheWarningComesOnceAndNothingIsRegistered) {
    // Built by hand because Start hands over a recorder; here the engine is null.
    Unit =
        std::make_unique<THtmlHelpUnit>(Manager, nullptr, THelpFileLookup{{}, RegularFileExists},
                                        [this](const std::string& text, const std::string& title) {
                                            Warnings.push_back(title + ": " + text);
                                        });
    EXPECT_FALSE(Unit->Loaded());
    EXPECT_EQ(Warnings, std::vector<std::string>{"Warning!: Unable to view HTML help (*.chm). "
                                                 "Install the chmlib library (package libchm1)."});
    Manager.KeywordHelp("cz/hlavniokno.html");
    Unit.reset();
    EXPECT_EQ(Manager.HelpSelector, nullptr);
    // Counted after a request and after the unit's end, so a warning repeated by either would be
    // noticed.
    EXPECT_EQ(Warnings.size(), 1u);
}

} // namespace
} // namespace kavro
