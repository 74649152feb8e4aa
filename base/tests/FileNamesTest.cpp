/*
 * Checks how paths are split, extended and joined, and where the program finds its own folder. The
 * path helpers are compared as plain strings, so none of the paths in those cases has to exist;
 * only the last test looks at the real file system.
 */
#include "base/FileNames.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace kavro;

TEST(FileNames, NamePartAndExtension) {
    const struct {
        const char* path;
        const char* name;
        const char* html; // ChangeFileExt(path, ".html")
    } cases[] = {
        {"a.pas", "a.pas", "a.html"},
        {"/src/unit1.PAS", "unit1.PAS", "/src/unit1.html"},
        {"readme", "readme", "readme.html"},
        {"notes.", "notes.", "notes.html"},
        {"arch.tar.gz", "arch.tar.gz", "arch.tar.html"},
        {"dir.d/file", "file", "dir.d/file.html"}, // a dot in the folder is no extension
        // A backslash and a colon are ordinary characters of a name.
        {"dir.d\\file", "dir.d\\file", "dir.html"},
        {"a\\b.txt", "a\\b.txt", "a\\b.html"},
        {"a:b.txt", "a:b.txt", "a:b.html"},
        {"/x/c:file", "c:file", "/x/c:file.html"},
        {".bashrc", ".bashrc", ".html"},
        {"dir/", "", "dir/.html"},
        {"", "", ".html"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExtractFileName(c.path), c.name) << c.path;
        EXPECT_EQ(ChangeFileExt(c.path, ".html"), c.html) << c.path;
    }
    // An empty extension takes the dot away as well.
    EXPECT_EQ(ChangeFileExt("x.pas", ""), "x");
}

TEST(FileNames, TrailingSlashAndLanguageFiles) {
    EXPECT_EQ(IncludeTrailingSlash("/out"), "/out/");
    EXPECT_EQ(IncludeTrailingSlash("/out/"), "/out/");
    EXPECT_EQ(IncludeTrailingSlash(""), "/");
    // A bare name is looked up in the language folder under the program's; an absolute path is
    // used as it stands.
    EXPECT_EQ(LanguageFilePath("/opt/kavro/", "english.lng"), "/opt/kavro/jazyky/english.lng");
    EXPECT_EQ(LanguageFilePath("/opt/kavro/", "/home/me/my.lng"), "/home/me/my.lng");
}

TEST(FileNames, ProgramDirIsTheExecutablesFolder) {
    // The canonical path has its symbolic links resolved and no slash at its end, hence the one
    // added.
    EXPECT_EQ(ProgramDir(), std::filesystem::canonical(KAVRO_BINARY_DIR "/tests").string() + "/");
}
