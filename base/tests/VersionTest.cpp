// The program has one version, project()'s in CMakeLists.txt, reaching the code through the
// configured header: the newest entry of the Debian changelog must name the same one.
#include "base/Types.h"
#include "base/WholeFile.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace {

/// The upstream version of a changelog's newest entry, its first line ("kavro (1:2.5-3) unstable;
/// urgency=medium" gives "2.5": no epoch, nothing from the last "-" on), or "" when that line is
/// not an entry of the package kavro.
std::string NewestUpstreamVersion(const std::string& changelog) {
    static const std::regex entry(R"(^kavro \((?:[0-9]+:)?([^ )]+?)(?:-[^- )]+)?\) )");
    const std::string first = changelog.substr(0, changelog.find('\n'));
    std::smatch m;
    return std::regex_search(first, m, entry) ? m[1].str() : std::string();
}

} // namespace

TEST(Version, TheChangelogsNewestEntryIsTheProgramsVersion) {
    std::string changelog;
    ASSERT_EQ(kavro::ReadFileContents(KAVRO_SOURCE_DIR "/debian/changelog", changelog), 0);
    EXPECT_EQ(NewestUpstreamVersion(changelog), kavro::ProgramVersion)
        << changelog.substr(0, changelog.find('\n'));
}

TEST(Version, TheNewestEntryIsTheFirstLineWithoutEpochAndRevision) {
    const struct {
        const char* changelog;
        const char* version;
    } cases[] = {
        {"kavro (2.5) unstable; urgency=medium\n", "2.5"},
        {"kavro (1:2.6-3) bookworm; urgency=low\n", "2.6"},
        {"kavro (2.6~rc1-0.1) unstable; urgency=medium\n", "2.6~rc1"},
        {"kavro (3.0-beta-2) unstable; urgency=medium\n", "3.0-beta"}, // the last "-" counts
        {"kavro (2.6) unstable; urgency=medium\n\n  * New.\n\nkavro (2.5) unstable;\n", "2.6"},
        {"other (2.5) unstable; urgency=medium\n", ""},
        {"\nkavro (2.5) unstable; urgency=medium\n", ""}, // not the first line
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NewestUpstreamVersion(c.changelog), c.version) << c.changelog;
}
