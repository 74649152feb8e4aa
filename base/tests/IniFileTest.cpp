#include "base/IniFile.h"
#include "base/Errors.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>

using namespace kavro;
using kavro::testing::ListFolder;
using kavro::testing::ReadFile;
using kavro::testing::TempDir;
using kavro::testing::WriteFile;

namespace {

/// An INI file made from `text` in a fresh folder.
class IniFixture : public ::testing::Test {
protected:
    TIniFile Make(const std::string& text) {
        WriteFile(dir / "test.ini", text);
        return TIniFile(dir / "test.ini");
    }
    TempDir dir;
};

using IniReading = IniFixture;
using IniWriting = IniFixture;
using IniUpdate = IniFixture;

// Mixed line ends, blanks, quotes, duplicates and a section that comes twice.
const std::string Sample = "; a comment\r\n"
                           "key=before any section\n"
                           "[Obecne]\r\n"
                           "Jazyk = czech.lng \r\n"
                           "  Styl zvyrazneni=  \"  Dark  \"  \n"
                           "HTML koncovka=\"html\n"
                           "Quoted=\"\"\n"
                           "OneQuote=\"\n"
                           "Empty=\n"
                           "NoKey\n"
                           "Jazyk=second\n"
                           "Equals=a=b\n"
                           " [ Konverze ] \r\n"
                           "XHTML\t=\tAno\t\r\n"
                           "Metoda zvyrazneni=$10\r\n"
                           "Hex1=0x1F\n"
                           "Hex2=x1f\n"
                           "Neg=-5\n"
                           "Bad=12a\n"
                           "Big=2147483648\n"
                           "[obecne]\n"
                           "Extra=from the second section\n"
                           "Jazyk=third\n"
                           "[Unclosed\n"
                           "k=v\n"
                           "[Long]\n"
                           "Value=" +
                           std::string(3000, 'a') + "\n";

} // namespace

TEST_F(IniReading, StringsFollowTheRules) {
    const TIniFile ini = Make(Sample);
    const struct {
        const char* section;
        const char* key;
        std::string expected;
    } cases[] = {
        {"Obecne", "Jazyk", "czech.lng"},          // blanks trimmed, the first of equal keys wins
        {"OBECNE", "jazyk", "czech.lng"},          // names compare without regard to case
        {" Obecne\t", " Jazyk ", "czech.lng"},     // surrounding blanks of names are ignored
        {"Obecne", "Styl zvyrazneni", "  Dark  "}, // one pair of quotes removed, blanks inside kept
        {"Obecne", "HTML koncovka", "\"html"},     // a lone quote stays
        {"Obecne", "Quoted", ""},
        {"Obecne", "OneQuote", "\""},
        {"Obecne", "Empty", ""},        // present but empty: not the default
        {"Obecne", "NoKey", "default"}, // a line without "=" is no key
        {"Obecne", "Equals", "a=b"},    // the name ends at the first "="
        {"Obecne", "Extra", "from the second section"},
        {"Konverze", "XHTML", "Ano"}, // tabs are blanks
        {"Unclosed", "k", "v"},
        {"", "key", "default"}, // lines before the first section belong to none
        {"Obecne", "Missing", "default"},
        {"Missing", "Jazyk", "default"},
        {"Long", "Value", std::string(IniMaxValueLength, 'a')},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ini.ReadString(c.section, c.key, "default"), c.expected)
            << "[" << c.section << "] " << c.key;
}

TEST_F(IniReading, IntegersFallBackToTheDefault) {
    const TIniFile ini = Make(Sample);
    const struct {
        const char* section;
        const char* key;
        std::int32_t expected;
    } cases[] = {
        {"Konverze", "Metoda zvyrazneni", 16},
        {"Konverze", "Hex1", 31},
        {"Konverze", "Hex2", 31},
        {"Konverze", "Neg", -5},
        {"Konverze", "Bad", 99},
        {"Konverze", "Big", 99},
        {"Konverze", "XHTML", 99},
        {"Obecne", "Empty", 99},
        {"Konverze", "Missing", 99},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ini.ReadInteger(c.section, c.key, 99), c.expected) << c.key;
}

TEST_F(IniReading, MissingFileReadsAsEmpty) {
    const TIniFile ini(dir / "none.ini");
    EXPECT_EQ(ini.ReadString("Obecne", "Jazyk", "x"), "x");
    EXPECT_EQ(ini.ReadInteger("Obecne", "Jazyk", 3), 3);
    EXPECT_EQ(ini.Text(), "");
    const TIniFile underAFile(dir / "none.ini/sub.ini");
    EXPECT_EQ(underAFile.ReadString("A", "b", "x"), "x");
}

// A file that is there but cannot be read, or is larger than the limit, reads as empty, says why
// with its name, and is never replaced: a write would lose what it holds.
TEST_F(IniReading, AFileThatCannotBeReadSaysWhyAndIsKept) {
    const std::string atLimit = "[A]\nk=v\n" + std::string(IniMaxFileSize - 8, '\n');
    std::filesystem::create_directories(dir / "folder.ini");
    const struct {
        std::string name;
        std::string content; ///< written unless empty
        std::string error;
    } cases[] = {
        {"at-limit.ini", atLimit, ""},
        {"missing.ini", "", ""},
        {"big.ini", atLimit + "\n", IniTooLargeReason},
        {"folder.ini", "", "Is a directory"},
    };
    for (const auto& c : cases) {
        const std::string path = dir / c.name;
        if (!c.content.empty()) WriteFile(path, c.content);
        TIniFile ini(path);
        EXPECT_EQ(ini.ReadError(), c.error.empty() ? "" : "Unable to read " + path + ": " + c.error)
            << c.name;
        EXPECT_EQ(ini.ReadString("A", "k", "none"),
                  c.content.empty() || !c.error.empty() ? "none" : "v")
            << c.name;
        if (c.error.empty()) continue;
        EXPECT_EQ(ini.Text(), "") << c.name;
        ini.WriteString("A", "k", "new");
        EXPECT_THROW(ini.UpdateFile(), EInOutError) << c.name;
        if (!c.content.empty()) {
            EXPECT_EQ(ReadFile(path), c.content) << c.name;
        }
    }
}

// Blank and comment lines cost only their bytes, and a file is never held twice: in a child whose
// address space may grow by 24 MiB, files of a million blank or comment lines read (a record per
// line would take over 100 MiB), and so does one of a quarter million keys.
TEST_F(IniReading, ReadsInBoundedMemory) {
    std::string blank(IniMaxFileSize - 16, '\n');
    blank += "[A]\nk=blank\n";
    std::string comments;
    while (comments.size() < IniMaxFileSize - 32)
        comments += comments.size() % 4 == 0 ? ";\n" : "#\n";
    comments += "[A]\r\nk=comments\r\n";
    std::string keys = "[A]\nk=keys\n";
    while (keys.size() < IniMaxFileSize - 4)
        keys += "x=1\n";
    const struct {
        std::string name, content, value;
    } cases[] = {{"blank.ini", blank, "blank"},
                 {"comments.ini", comments, "comments"},
                 {"keys.ini", keys, "keys"}};
    for (const auto& c : cases) {
        WriteFile(dir / c.name, c.content);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            long pages = 0;
            if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
                if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
                std::fclose(statm);
            }
            if (pages == 0) _exit(2);
            const rlimit limit{static_cast<rlim_t>(pages) * static_cast<rlim_t>(getpagesize()) +
                                   (24 << 20),
                               RLIM_INFINITY};
            if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(2);
            try {
                const TIniFile ini(dir / c.name);
                _exit(ini.ReadError().empty() && ini.ReadString("A", "k", "") == c.value ? 0 : 1);
            } catch (...) {
                _exit(3); // out of memory
            }
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status)) << c.name;
        EXPECT_EQ(WEXITSTATUS(status), 0) << c.name << " (3: out of memory)";
    }
}

TEST_F(IniWriting, KeepsEveryOtherLine) {
    const struct {
        const char* name;
        std::string before;
        const char* section;
        const char* key;
        const char* value;
        std::string after;
    } cases[] = {
        {"replaced where it stands, its name kept as written", "; c\n[A]\nx = 1\ny=2\n", "a", "X",
         "5", "; c\r\n[A]\r\nx =5\r\ny=2\r\n"},
        {"added after the last key of its section", "[A]\nx=1\n\n; about B\n[B]\nz=3\n", "A", "y",
         "2", "[A]\r\nx=1\r\ny=2\r\n\r\n; about B\r\n[B]\r\nz=3\r\n"},
        {"added right after the header of an empty section", "[A]\n[B]\n", "A", "k", "v",
         "[A]\r\nk=v\r\n[B]\r\n"},
        {"a new section after one empty line", "[A]\nx=1", "B", "k", "v",
         "[A]\r\nx=1\r\n\r\n[B]\r\nk=v\r\n"},
        {"no second empty line", "[A]\nx=1\n\n", "B", "k", "v", "[A]\r\nx=1\r\n\r\n[B]\r\nk=v\r\n"},
        {"a new file", "", "B", "k", "v", "[B]\r\nk=v\r\n"},
        {"the first of two equal keys", "[A]\nk=1\nk=2\n", "A", "k", "3", "[A]\r\nk=3\r\nk=2\r\n"},
        {"a key of the second section of a name", "[A]\nx=1\n[B]\n[a]\nk=1\n", "A", "k", "2",
         "[A]\r\nx=1\r\n[B]\r\n[a]\r\nk=2\r\n"},
        {"a new key goes to the first section of a name", "[A]\nx=1\n[B]\n[a]\nk=1\n", "A", "n",
         "2", "[A]\r\nx=1\r\nn=2\r\n[B]\r\n[a]\r\nk=1\r\n"},
        {"an empty value", "[A]\nk=1\n", "A", "k", "", "[A]\r\nk=\r\n"},
        {"a key before any section is not the section's", "k=1\n[A]\n", "A", "k", "2",
         "k=1\r\n[A]\r\nk=2\r\n"},
        {"the value is stored unchanged", "[A]\n", "A", "k", " \"q\" ", "[A]\r\nk= \"q\" \r\n"},
    };
    for (const auto& c : cases) {
        TIniFile ini = Make(c.before);
        ini.WriteString(c.section, c.key, c.value);
        EXPECT_EQ(ini.Text(), c.after) << c.name;
    }
}

TEST_F(IniWriting, WrittenValuesReadBack) {
    TIniFile ini = Make("[A]\nx=1\n");
    ini.WriteInteger("A", "x", -7);
    ini.WriteInteger("New", "n", 2147483647);
    ini.WriteString("A", "s", "text");
    EXPECT_EQ(ini.ReadInteger("A", "x", 0), -7);
    EXPECT_EQ(ini.ReadInteger("new", "N", 0), 2147483647);
    EXPECT_EQ(ini.ReadString("a", "S", ""), "text");
}

TEST_F(IniWriting, LineBreaksAreRefusedAndChangeNothing) {
    TIniFile ini = Make("[A]\nk=1\n");
    const std::string before = ini.Text();
    for (const auto& [section, key, value] :
         {std::tuple{"A", "k", "1\r\n[B]"}, std::tuple{"A", "k", "x\ny"},
          std::tuple{"A", "k\n", "1"}, std::tuple{"A\r", "k", "1"}}) {
        try {
            ini.WriteString(section, key, value);
            ADD_FAILURE() << "accepted a line break";
        } catch (const EInOutError& e) {
            EXPECT_EQ(e.what(), "Unable to write to " + (dir / "test.ini") +
                                    ": a line break cannot be stored");
        }
    }
    EXPECT_EQ(ini.Text(), before);
}

TEST_F(IniUpdate, ReplacesTheFileAndLeavesNothingElse) {
    WriteFile(dir / "test.ini", "; kept\n[A]\nx=1\n");
    ::chmod((dir / "test.ini").c_str(), 0640);
    TIniFile ini(dir / "test.ini");
    ini.WriteString("A", "x", "2");
    ini.WriteString("B", "y", "3");
    ini.UpdateFile();
    EXPECT_EQ(ReadFile(dir / "test.ini"), "; kept\r\n[A]\r\nx=2\r\n\r\n[B]\r\ny=3\r\n");
    struct stat st {};
    ASSERT_EQ(::stat((dir / "test.ini").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(ListFolder(dir.Dir()), "test.ini\n");
}

TEST_F(IniUpdate, CreatesAMissingFile) {
    TIniFile ini(dir / "new.ini");
    ini.WriteString("A", "k", "v");
    ini.UpdateFile();
    EXPECT_EQ(ReadFile(dir / "new.ini"), "[A]\r\nk=v\r\n");
    EXPECT_EQ(ListFolder(dir.Dir()), "new.ini\n");
}

TEST_F(IniUpdate, ReplacesTheTargetOfASymbolicLink) {
    std::filesystem::create_directory(dir / "real");
    WriteFile(dir / "real/kavro.ini", "[A]\nk=1\n");
    std::filesystem::create_symlink("real/kavro.ini", dir / "link.ini");
    TIniFile ini(dir / "link.ini");
    ini.WriteString("A", "k", "2");
    ini.UpdateFile();
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.ini"));
    EXPECT_EQ(ReadFile(dir / "real/kavro.ini"), "[A]\r\nk=2\r\n");
    EXPECT_EQ(ListFolder(dir / "real"), "kavro.ini\n");
}

TEST_F(IniUpdate, FailuresNameTheFileAndLeaveNoTrace) {
    WriteFile(dir / "plain", "not a folder");
    std::filesystem::create_directory(dir / "folder.ini");
    WriteFile(dir / "folder.ini/inside", "x");
    const std::string before = ListFolder(dir.Dir());
    const struct {
        std::string path;
        int error;
    } cases[] = {
        {dir / "plain/kavro.ini", ENOTDIR},                     // a file where a folder should be
        {dir / "missing/kavro.ini", ENOENT},                    // a missing folder
        {dir / (std::string(300, 'n') + ".ini"), ENAMETOOLONG}, // longer than a file name can be
        {dir / "folder.ini", EISDIR},                           // a folder where the file should be
        {std::string("bad\0name.ini", 12), EINVAL},             // a name with a NUL byte
    };
    for (const auto& [path, error] : cases) {
        // The reason follows the name; a message is cut at a NUL byte.
        const std::string expected =
            "Unable to write to " + path + ": " + std::system_category().message(error);
        TIniFile ini(path);
        ini.WriteString("A", "k", "v");
        try {
            ini.UpdateFile();
            ADD_FAILURE() << "wrote " << path;
        } catch (const EInOutError& e) {
            EXPECT_STREQ(e.what(), expected.c_str());
        }
        try {
            ReplaceFileAtomically(path, "[A]\r\n");
            ADD_FAILURE() << "replaced " << path;
        } catch (const EInOutError& e) {
            EXPECT_STREQ(e.what(), expected.c_str());
        }
    }
    EXPECT_EQ(ListFolder(dir.Dir()), before);
    EXPECT_EQ(ReadFile(dir / "plain"), "not a folder");
    EXPECT_EQ(ListFolder(dir / "folder.ini"), "inside\n");
}

// A write that fails halfway (here: the file size limit, which binds root too) keeps the old file.
TEST_F(IniUpdate, AFailedWriteKeepsTheOldFile) {
    const std::string old = "[A]\r\nk=old\r\n";
    WriteFile(dir / "test.ini", old);
    TIniFile ini(dir / "test.ini");
    ini.WriteString("A", "k", std::string(100000, 'x'));

    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    bool raised = false;
    try {
        ini.UpdateFile();
    } catch (const EInOutError& e) {
        raised = true;
        EXPECT_EQ(e.what(), "Unable to write to " + (dir / "test.ini") + ": " +
                                std::system_category().message(EFBIG));
    }
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_TRUE(raised);
    EXPECT_EQ(ReadFile(dir / "test.ini"), old);
    EXPECT_EQ(ListFolder(dir.Dir()), "test.ini\n");
}

// A file whose mode gives its owner no write permission is the user's choice: it is never
// replaced, not even by root, whose writes the permission bits do not stop. One whose content
// would not change is left alone without a word.
TEST_F(IniUpdate, AReadOnlyFileIsRefusedAndKeptAsItIs) {
    std::filesystem::create_directory(dir / "real");
    const struct {
        const char* name;
        mode_t mode;
        const char* link; ///< a symbolic link to the file, replaced in its stead
    } cases[] = {
        {"readonly.ini", 0444, nullptr},
        {"nobody.ini", 0000, nullptr},
        {"group.ini", 0464, nullptr}, // others may write, the owner may not
        {"real/target.ini", 0444, "link.ini"},
    };
    const std::string old = "[A]\nk=old\n";
    for (const auto& c : cases) {
        const std::string file = dir / c.name;
        WriteFile(file, old);
        ASSERT_EQ(::chmod(file.c_str(), c.mode), 0);
        std::string path = file;
        if (c.link != nullptr) {
            path = dir / c.link;
            std::filesystem::create_symlink(c.name, path);
        }
        const std::string before = ListFolder(dir.Dir()) + ListFolder(dir / "real");
        TIniFile ini(path);
        ini.WriteString("A", "k", "new");
        try {
            ini.UpdateFile();
            ADD_FAILURE() << "replaced " << c.name;
        } catch (const EInOutError& e) {
            EXPECT_EQ(e.what(), "Unable to write to " + path + ": the file is read-only");
        }
        EXPECT_EQ(ReadFile(file), old) << c.name;
        struct stat st {};
        ASSERT_EQ(::stat(file.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.mode) << c.name;
        EXPECT_EQ(ListFolder(dir.Dir()) + ListFolder(dir / "real"), before) << c.name;

        // Nothing to change: no error, and the file is not touched.
        const struct stat was = st;
        ReplaceFileAtomically(path, old);
        ASSERT_EQ(::stat(file.c_str(), &st), 0);
        EXPECT_EQ(st.st_ino, was.st_ino) << c.name;
        EXPECT_EQ(st.st_mtim.tv_nsec, was.st_mtim.tv_nsec) << c.name;
    }
    // A writable file beside them is replaced as ever.
    WriteFile(dir / "writable.ini", old);
    ReplaceFileAtomically(dir / "writable.ini", "[A]\r\nk=new\r\n");
    EXPECT_EQ(ReadFile(dir / "writable.ini"), "[A]\r\nk=new\r\n");
}
