// The language editor's per-machine entry in a temporary system-scope settings folder.
#include "gui/EditorRegistration.h"
#include "base/Errors.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QSettings>
#include <filesystem>

using namespace kavro;
using kavro::testing::TempDir;

namespace {

// GoogleTest builds a new fixture for each test, so an entry or file written by one test is not
// there for the next.
class SystemRegistration : public ::testing::Test {
protected:
    void SetUp() override {
        // Redirects system scope before a test body opens any QSettings; an object constructed
        // earlier would keep the old location.
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope,
                           QString::fromStdString(settingsDir.Path()));
        QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope,
                           QString::fromStdString(settingsDir.Path()));
        editorDir.Write("vosket");
        editorDir.Write("programs.ini");
    }
    // QSettings keeps native Unix settings in a folder named after the organisation and a .conf
    // file named after the application, so text written here is what a QSettings for "Dovrane",
    // "Vosket" reads.
    std::string Conf() const { return settingsDir / "Dovrane/Vosket.conf"; }
    void WriteConf(const std::string& content) const { kavro::testing::WriteFile(Conf(), content); }

    TempDir settingsDir, editorDir;
    gui::SystemEditorRegistration reg;
};

} // namespace

TEST_F(SystemRegistration, FindsTheFolderAsWritten) {
    for (const std::string& folder : {editorDir.Path(), editorDir.Dir()}) {
        {
            // The inner scope destroys the QSettings, which writes the value to disk before the
            // lookup runs.
            QSettings s(QSettings::SystemScope, "Dovrane", "Vosket");
            s.setValue("Path", QString::fromStdString(folder));
        }
        EXPECT_EQ(GetEditorPath(reg), folder);
    }
}

TEST_F(SystemRegistration, NoEntryMeansNotInstalled) {
    EXPECT_FALSE(reg.Exists());
    EXPECT_EQ(GetEditorPath(reg), "");
    WriteConf("[General]\nOther=1\n");
    EXPECT_EQ(GetEditorPath(reg), "");
    // With no Path to remove, the lookup must leave the file byte for byte as it was.
    EXPECT_EQ(kavro::testing::ReadFile(Conf()), "[General]\nOther=1\n");
}

TEST_F(SystemRegistration, MissingEditorRemovesThePathOnly) {
    WriteConf("[General]\nPath=" + editorDir.Path() + "/nowhere\nOther=1\n");
    EXPECT_EQ(GetEditorPath(reg), "");
    QSettings s(QSettings::SystemScope, "Dovrane", "Vosket");
    EXPECT_FALSE(s.contains("Path"));
    EXPECT_EQ(s.value("Other").toString(), "1");
}

TEST_F(SystemRegistration, AValueThatIsNotOneTextIsAnError) {
    // QSettings reads an unquoted comma as a list separator, so "/a, /b" becomes two strings, and
    // the @ forms become typed values.
    for (const char* value : {"/a, /b", "@ByteArray(/a)", "@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x5)"}) {
        WriteConf(std::string("[General]\nPath=") + value + "\n");
        try {
            GetEditorPath(reg);
            ADD_FAILURE() << value << ": no error";
        } catch (const KavroError& e) {
            EXPECT_STREQ(e.what(), "Invalid data type for 'Path'") << value;
        }
    }
}
