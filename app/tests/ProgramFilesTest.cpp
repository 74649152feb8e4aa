// Where an installed program and a portable one keep their files.
#include "app/ProgramFiles.h"
#include "app/CommandLine.h"
#include "base/Errors.h"
#include "markup/HtmlStyle.h"
#include "settings/Settings.h"
#include "tests/support/TestFiles.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace kavro;
using kavro::testing::ListFolder;
using kavro::testing::ReadFile;
using kavro::testing::TempDir;
namespace fs = std::filesystem;

namespace {

// Both style texts are compared as raw bytes after copying, so their CRLF line ends are part of
// what a copy must keep.
const std::string NormalStyle = "[Normalni text]\r\nFont.Name=Courier\r\n";
// The single byte \xe8 followed by a line end is not valid UTF-8, so a copy that read and rewrote
// the file as UTF-8 text would show up as a difference.
const std::string DarkStyle = "[Klicove slovo]\r\nFont.Style.B=Ano\r\nFont.Color=\xe8\r\n";

// A program folder with two shipped styles, a language file and, when installed, the marker.
class ProgramFoldersTest : public ::testing::Test {
protected:
    // Each test calls this first, because SetUp makes nothing: whether the marker is there is what
    // separates an installed program from a portable one.
    void MakeProgram(bool installed) {
        tmp.Write("prog/styles/Normal.ini", NormalStyle);
        tmp.Write("prog/styles/Dark.ini", DarkStyle);
        // A folder among the style files: it must turn up neither in the user's copied styles nor
        // in the list of style names.
        fs::create_directories(tmp / "prog/styles/not-a-style");
        tmp.Write("prog/jazyky/english.lng", "");
        // The marker is written empty, so its presence as a file has to be enough.
        if (installed) tmp.Write(std::string("prog/") + InstalledMarker, "");
    }
    // The order is home folder, configuration folder, data folder. The three are absolute paths
    // below the temporary folder, and none of them exists until a test or the tested code makes
    // it.
    UserFolderVariables Xdg() const { return {tmp / "home", tmp / "config", tmp / "data"}; }
    // The closing slash matters, since the tests compare folders as text and append file names to
    // them directly.
    std::string Program() const { return tmp.Dir() + "prog/"; }

    TempDir tmp;
};

// The last two sets of variables would be an error for an installed folder. Here they give the
// same result as a full set, which shows that a portable folder does not depend on them.
TEST_F(ProgramFoldersTest, APortableFolderKeepsEverythingBesideTheProgram) {
    MakeProgram(false);
    for (const UserFolderVariables& variables :
         {Xdg(), UserFolderVariables{}, UserFolderVariables{"relative", "", ""}}) {
        // The folder is passed without its closing slash on purpose: the result must still equal
        // the one built from the path with the slash.
        const ProgramFiles files = FindProgramFiles(tmp.Dir() + "prog", variables);
        EXPECT_EQ(files, ProgramFilesIn(Program()));
        EXPECT_EQ(files.SettingsDir, Program());
        EXPECT_EQ(files.DataDir, Program());
        EXPECT_FALSE(files.PerUser);
    }
    // A folder named like the marker is no marker.
    fs::create_directories(tmp / (std::string("prog/") + InstalledMarker));
    // The marker's name is now taken by a folder, so a check for mere existence would wrongly make
    // this program an installed one.
    EXPECT_FALSE(FindProgramFiles(Program(), Xdg()).PerUser);
}

// The settings folder and the user's data folder are worked out separately, each from its own
// variable or else from the home folder. An unset, empty or relative variable counts as not given:
// with "cfg" as the configuration variable the settings go to .config/kavro/ below the home
// folder.
TEST_F(ProgramFoldersTest, AnInstalledFolderTakesTheUsersFoldersFromTheVariables) {
    MakeProgram(true);
    const std::string home = tmp / "home";
    const struct {
        UserFolderVariables variables;
        std::string settings, userStyles;
    } cases[] = {
        {Xdg(), tmp / "config/kavro/", tmp / "data/kavro/"},
        {{home, std::nullopt, std::nullopt},
         home + "/.config/kavro/",
         home + "/.local/share/kavro/"},
        {{home + "/", "", ""}, home + "/.config/kavro/", home + "/.local/share/kavro/"},
        // Relative paths in the variables are not taken.
        {{home, "cfg", "data"}, home + "/.config/kavro/", home + "/.local/share/kavro/"},
        // Both variables set: no home folder needed.
        {{std::nullopt, tmp / "config/", tmp / "data"}, tmp / "config/kavro/", tmp / "data/kavro/"},
    };
    // The expected paths end in one slash whether or not the variable did, as with "home/" and
    // "config/" in the table.
    for (const auto& c : cases) {
        const ProgramFiles files = FindProgramFiles(Program(), c.variables);
        EXPECT_TRUE(files.PerUser);
        EXPECT_EQ(files.ProgramDir, Program());
        EXPECT_EQ(files.SettingsDir, c.settings);
        EXPECT_EQ(files.UserDataDir, c.userStyles);
        // Until the user has styles of their own, the shipped ones are read.
        EXPECT_EQ(files.DataDir, Program());
    }
    // An empty styles folder is enough to move DataDir to the user's side; the lookup goes by the
    // folder and not by what it holds.
    fs::create_directories(tmp / "data/kavro/styles");
    EXPECT_EQ(FindProgramFiles(Program(), Xdg()).DataDir, tmp / "data/kavro/");
}

TEST_F(ProgramFoldersTest, AnInstalledFolderWithoutAHomeIsAnError) {
    MakeProgram(true);
    // One good variable does not help, as two folders are needed. With the home empty and only the
    // configuration folder given, the data folder has nothing to start from; the third set is the
    // reverse, with a relative home.
    for (const UserFolderVariables& variables :
         {UserFolderVariables{}, UserFolderVariables{"", tmp / "config", std::nullopt},
          UserFolderVariables{"home", std::nullopt, tmp / "data"}})
        EXPECT_THROW(FindProgramFiles(Program(), variables), EInOutError);
}

TEST_F(ProgramFoldersTest, PreparingFillsTheUsersStylesOnceWithCopiesOfTheShippedOnes) {
    MakeProgram(true);
    // Not const, because PrepareUserFiles changes DataDir from the program's folder to the user's
    // once the styles are there.
    ProgramFiles files = FindProgramFiles(Program(), Xdg());
    PrepareUserFiles(files);
    EXPECT_EQ(files.DataDir, tmp / "data/kavro/");
    EXPECT_TRUE(fs::is_directory(tmp / "config/kavro"));
    // Only the two files have come over; the folder not-a-style stays behind.
    EXPECT_EQ(ListFolder(tmp / "data/kavro/styles"), "Dark.ini\nNormal.ini\n");
    EXPECT_EQ(ReadFile(tmp / "data/kavro/styles/Dark.ini"), DarkStyle);
    EXPECT_EQ(ListFolder(tmp / "data/kavro"), "styles\n") << "no work folder is left behind";
    // The configuration folder did not exist before, so its mode comes from the preparation: full
    // rights for the owner and none for group or others.
    EXPECT_EQ(fs::status(tmp / "config").permissions() & fs::perms::all, fs::perms::owner_all);

    // A style the user deleted stays deleted: an existing folder is never filled again.
    fs::remove(tmp / "data/kavro/styles/Dark.ini");
    // A second start looks the folders up afresh. DataDir is the user's already before preparing,
    // since the styles folder now exists.
    ProgramFiles again = FindProgramFiles(Program(), Xdg());
    EXPECT_EQ(again.DataDir, tmp / "data/kavro/");
    PrepareUserFiles(again);
    EXPECT_EQ(ListFolder(tmp / "data/kavro/styles"), "Normal.ini\n");
}

TEST_F(ProgramFoldersTest, TheCoresStyleAndSettingsFilesLandInTheUsersFolders) {
    MakeProgram(true);
    // Taken before anything is saved and compared at the end, to show that saving a style leaves
    // the program's own folder as it was.
    const auto shipped = ListFolder(Program() + "styles");
    ProgramFiles files = FindProgramFiles(Program(), Xdg());
    PrepareUserFiles(files);

    // The style and the settings are saved through the same functions the program uses, given only
    // the folders from ProgramFiles, so a wrong folder there would show in where the files land.
    THTMLStyles style{};
    style[hiKeyword].FontStyleB = true;
    SaveStyle(files.DataDir, "Mine", style, false);
    EXPECT_TRUE(fs::is_regular_file(tmp / "data/kavro/styles/Mine.ini"));
    EXPECT_EQ(ListStyles(files.DataDir, "mine").Names,
              (std::vector<std::string>{"Dark", "Mine", "Normal"}));
    TSettings settings;
    settings.StyleName = "Mine";
    SaveSettings(files.SettingsDir, settings, false);
    EXPECT_EQ(LoadSettings(files.SettingsDir, false).StyleName, "Mine");
    EXPECT_TRUE(fs::is_regular_file(tmp / "config/kavro/kavro.ini"));

    // The command line finds the user's style and the program's language file.
    const CommandLine cmd = ParseCommandLine({"-STYLE:Mine", "-LANGUAGE:english"}, files);
    EXPECT_EQ(cmd.StyleOverride, "Mine");
    EXPECT_EQ(cmd.LanguageOverride, "english.lng");
    EXPECT_EQ(ListFolder(Program() + "styles"), shipped);
    EXPECT_FALSE(fs::exists(Program() + "kavro.ini"));
}

// Plain files stand where the user's folders should go, so making them fails even for root, which
// a test by permissions would not achieve. Preparing must not throw then, and DataDir stays with
// the program so that styles can still be read.
TEST_F(ProgramFoldersTest, AUsersFolderThatCannotBeMadeLeavesTheShippedStyles) {
    MakeProgram(true);
    tmp.Write("data", "a file where the folder should be");
    tmp.Write("config", "a file too");
    ProgramFiles files = FindProgramFiles(Program(), Xdg());
    PrepareUserFiles(files);
    EXPECT_EQ(files.DataDir, Program());
    EXPECT_EQ(ListStyles(files.DataDir, "").Names, (std::vector<std::string>{"Dark", "Normal"}));
    // Saving then reports the failure.
    EXPECT_THROW(SaveSettings(files.SettingsDir, TSettings{}, false), EInOutError);
}

TEST_F(ProgramFoldersTest, APortableFolderIsNotPrepared) {
    MakeProgram(false);
    ProgramFiles files = FindProgramFiles(Program(), Xdg());
    PrepareUserFiles(files);
    EXPECT_EQ(files, ProgramFilesIn(Program()));
    // The listing of the whole temporary folder shows that no home, configuration or data folder
    // was made on the way.
    EXPECT_EQ(ListFolder(tmp.Path()), "prog\n");
}

} // namespace
