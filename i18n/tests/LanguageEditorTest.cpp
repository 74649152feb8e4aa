// Finding the language editor, its program list, and the hand-off, against a temporary editor
// folder and a fake per-machine entry.
#include "i18n/LanguageEditor.h"
#include "base/Errors.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

using namespace kavro;
using kavro::testing::ReadFile;
using kavro::testing::TempDir;

namespace {

// Stands in for the per-machine entry. Remove counts its calls and also makes Exists answer false,
// so a test can tell a removal from a later lookup that finds the entry already gone.
struct FakeRegistration : EditorRegistration {
    bool exists = true;
    std::string path;
    bool invalidType = false;
    int removed = 0;

    bool Exists() override { return exists; }
    std::string Path() override {
        // Raised while Exists still answers true, so the caller meets the error on reading the
        // value and not as a missing entry.
        if (invalidType) throw KavroError("Invalid data type for 'Path'");
        return path;
    }
    void Remove() override {
        ++removed;
        exists = false;
    }
};

// Keeps messages and starts in call order and launches no process, so an empty starts list shows
// that the editor was not started.
struct FakeHost : EditorHost {
    std::vector<std::string> messages;
    std::vector<std::pair<std::string, std::string>> starts;
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    void StartDetached(const std::string& program, const std::string& argument) override {
        starts.emplace_back(program, argument);
    }
};

/// An editor folder holding the executable and a program list.
class LanguageEditor : public ::testing::Test {
protected:
    void SetUp() override {
        editorDir.Write("vosket", "#!/bin/sh\n");
        // Write gives back the path of the file, so list holds where the program list lies, not
        // its lines; tests rewrite or remove the file through it.
        list = editorDir.Write("programs.ini", "Other 1.0 = /opt/other/other.lnd;/opt/other/o\r\n");
        reg.path = editorDir.Path();
    }

    // The name passed is "Kavro", yet the line expected in the list starts with "Kavro 2.5", so
    // the number does not come from this argument. The last field is the text shown when no editor
    // is found.
    EditorRequest Request(const std::string& file) const {
        return {programDir / "jazyky/kavro25.lnd", programDir / "kavro", "Kavro", file,
                "not installed"};
    }

    TempDir editorDir, programDir;
    std::string list;
    FakeRegistration reg;
};

} // namespace

TEST_F(LanguageEditor, FolderWithOrWithoutTrailingSeparatorIsFoundAsWritten) {
    for (const std::string& folder : {editorDir.Path(), editorDir.Dir()}) {
        reg.path = folder;
        // The folder comes back exactly as stored, so whoever appends a file name to it must cope
        // with both forms.
        EXPECT_EQ(GetEditorPath(reg), folder);
        EXPECT_FALSE(IsTemplateRegistered(reg, "/p/jazyky/kavro25.lnd")) << folder;
    }
    EXPECT_EQ(reg.removed, 0);
}

TEST_F(LanguageEditor, FolderWithoutTheEditorRemovesTheEntry) {
    std::filesystem::remove(editorDir / "vosket");
    std::filesystem::create_directory(editorDir / "vosket"); // a folder is no executable
    EXPECT_EQ(GetEditorPath(reg), "");
    EXPECT_EQ(reg.removed, 1);
    EXPECT_EQ(GetEditorPath(reg), ""); // the entry is gone from now on
    EXPECT_EQ(reg.removed, 1);

    // With no entry there is nothing to take away, so the removal count has to stay at zero.
    FakeRegistration none;
    none.exists = false;
    EXPECT_EQ(GetEditorPath(none), "");
    EXPECT_EQ(none.removed, 0);
}

TEST_F(LanguageEditor, AValueThatIsNotTextIsAnError) {
    reg.invalidType = true;
    FakeHost host;
    // A try block is used because the message is checked as well as the type; FAIL ends the test
    // when nothing is thrown.
    try {
        OpenLanguageEditor(reg, host, Request("/t.lnd"));
        FAIL() << "no error";
    } catch (const KavroError& e) {
        EXPECT_STREQ(e.what(), "Invalid data type for 'Path'");
    }
    EXPECT_TRUE(host.starts.empty());
}

// The cases fix how a line is cut: the text after "=" loses one character and then its leading
// blanks, the part before ";" is kept, and what follows its last "/" is compared without regard to
// case. So "/a/kavro25.lnd/" leaves an empty name and does not match.
TEST_F(LanguageEditor, ListLinesAreMatchedByTemplateFileName) {
    const struct {
        const char* line;
        bool registered;
    } cases[] = {
        {"Kavro 2.5 = /usr/lib/kavro/jazyky/kavro25.lnd;/usr/lib/kavro/kavro", true},
        {"Kavro 2.5 = /somewhere/else/KAVRO25.LND;/x/kavro", true}, // other folder, other case
        {"Kavro 2.5 = kavro25.lnd", true},                          // no ";", no folder
        {"Kavro 2.5 =      /a/kavro25.lnd;/a/kavro", true},         // leading spaces dropped
        {"Kavro=kavro25.lnd;/a/kavro", false},   // no blank after "=": "avro25.lnd"
        {"Kavro=/a/kavro25.lnd;/a/kavro", true}, // only the "/" is lost
        {"xkavro25.lnd", true},                  // no "=": only the first character goes
        {"Kavro 2.5 =", false},                  // empty once cut
        {"Kavro 2.5 = ", false},
        {"Kavro 2.5 = /a/other.lnd;/a/kavro25.lnd", false}, // the program part does not count
        {"Kavro 2.5 = /a/kavro25.lnd.bak;/a/kavro", false},
        {"Kavro 2.5 = /a/kavro25.lnd/;/a/kavro", false},
    };
    for (const auto& c : cases) {
        // The line under test stands behind empty lines and an entry that does not match, so the
        // search must get past both. The empty end makes it a last line without a line end.
        for (const char* end : {"\r\n", "\n", ""}) {
            kavro::testing::WriteFile(list, std::string("\r\nFirst = /f/first.lnd;/f/f\r\n\r\n") +
                                                c.line + end);
            EXPECT_EQ(IsTemplateRegistered(reg, "/p/jazyky/kavro25.lnd"), c.registered) << c.line;
        }
    }
}

TEST_F(LanguageEditor, MissingListIsAnErrorAndIsNeverCreated) {
    std::filesystem::remove(list);
    // The inner catch checks the message and rethrows, so that EXPECT_THROW can still check the
    // type.
    EXPECT_THROW(
        {
            try {
                IsTemplateRegistered(reg, "/p/jazyky/kavro25.lnd");
            } catch (const EInOutError& e) {
                EXPECT_EQ(std::string(e.what()), "File not found: " + list);
                throw;
            }
        },
        EInOutError);
    EXPECT_THROW(RegisterTemplate(reg, "Kavro 2.5", "/t", "/p"), EInOutError);
    FakeHost host;
    EXPECT_THROW(OpenLanguageEditor(reg, host, Request("/t.lnd")), EInOutError);
    EXPECT_TRUE(host.starts.empty());
    EXPECT_FALSE(std::filesystem::exists(list));
}

TEST_F(LanguageEditor, RegisterAppendsOneLineAndKeepsTheOthers) {
    // The two lines end differently on purpose: existing bytes must survive unchanged, while the
    // appended line ends in CR LF whatever the others use.
    const std::string before = "Other = /o/o.lnd;/o/o\nLF only = /l/l.lnd;/l/l\n";
    const struct {
        std::string content, expected;
    } cases[] = {
        {before, before + "Kavro 2.5 = /p/jazyky/kavro25.lnd;/p/kavro\r\n"},
        {"", "Kavro 2.5 = /p/jazyky/kavro25.lnd;/p/kavro\r\n"},
        // A last line without its line end keeps its content and gets one.
        {"Last = /l/l.lnd;/l/l",
         "Last = /l/l.lnd;/l/l\r\nKavro 2.5 = /p/jazyky/kavro25.lnd;/p/kavro\r\n"},
    };
    for (const auto& c : cases) {
        kavro::testing::WriteFile(list, c.content);
        RegisterTemplate(reg, "Kavro 2.5", "/p/jazyky/kavro25.lnd", "/p/kavro");
        EXPECT_EQ(ReadFile(list), c.expected);
    }

    FakeRegistration none;
    none.exists = false;
    kavro::testing::WriteFile(list, before);
    RegisterTemplate(none, "Kavro 2.5", "/p/jazyky/kavro25.lnd", "/p/kavro");
    EXPECT_EQ(ReadFile(list), before);
}

TEST_F(LanguageEditor, HandOffRegistersOnceAndStartsTheEditorOnTheFile) {
    for (const std::string& folder : {editorDir.Path(), editorDir.Dir()}) {
        kavro::testing::WriteFile(list, "Other = /o/o.lnd;/o/o\r\n");
        reg.path = folder;
        FakeHost host;
        const std::string lng = programDir / "jazyky/english.lng";
        OpenLanguageEditor(reg, host, Request(programDir / "jazyky/kavro25.lnd"));
        // The second request opens another file but carries the same template, which is listed by
        // now, so the exact comparison below allows only one added line.
        OpenLanguageEditor(reg, host, Request(lng));
        EXPECT_EQ(ReadFile(list), "Other = /o/o.lnd;/o/o\r\nKavro 2.5 = " + programDir.Path() +
                                      "/jazyky/kavro25.lnd;" + programDir.Path() + "/kavro\r\n");
        ASSERT_EQ(host.starts.size(), 2u);
        // The same path is expected for both spellings of the folder, so a separator is added only
        // where the entry lacks one.
        EXPECT_EQ(host.starts[0].first, editorDir / "vosket");
        EXPECT_EQ(host.starts[0].second, programDir / "jazyky/kavro25.lnd");
        EXPECT_EQ(host.starts[1].second, lng);
        EXPECT_TRUE(host.messages.empty());
    }
}

// The missing executable costs the entry its place and shows the message, but the program list
// must stay byte for byte as it was.
TEST_F(LanguageEditor, NotInstalledShowsTheMessageAndStartsNothing) {
    std::filesystem::remove(editorDir / "vosket");
    const std::string before = ReadFile(list);
    FakeHost host;
    OpenLanguageEditor(reg, host, Request("/t.lnd"));
    EXPECT_EQ(host.messages, std::vector<std::string>{"not installed"});
    EXPECT_TRUE(host.starts.empty());
    EXPECT_EQ(reg.removed, 1);
    EXPECT_EQ(ReadFile(list), before);
}
