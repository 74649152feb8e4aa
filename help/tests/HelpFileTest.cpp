// The shipped help file, as the build compiles it, opened through chmlib: the windows' keywords
// are topics in both languages, and no contents entry, index entry or link inside a page leads
// nowhere.
#include <gtest/gtest.h>

#include <set>

#include "help/ChmLib.h"

namespace kavro {
namespace {

// These Czech topic paths double as keywords. The tests form the English topic by swapping the
// first three characters, so each entry has to begin with "cz/". The order counts too: the context
// numbers from 1000 upwards are checked against it.
const char* const WindowKeywords[] = {"cz/hlavniokno.html", "cz/nastaveni.html", "cz/styly.html",
                                      "cz/o_programu.html"};

class ShippedHelpFile : public ::testing::Test {
protected:
    void SetUp() override {
        Library = TChmLibrary::Load();
        // A fatal failure here leaves SetUp and gtest then skips the test body, so the tests can
        // use File and Book without checking them.
        ASSERT_NE(Library, nullptr) << "chmlib (libchm1) is not installed";
        File = Library->Open(KAVRO_BINARY_DIR "/kavro.chm");
        ASSERT_NE(File, nullptr) << "the build did not make kavro.chm";
        Book = std::make_unique<THelpBook>(*File);
    }
    // File->Files() gives paths with a leading "/", while topics are written without it, so the
    // first character is dropped: "/cz/uvod.html" becomes "cz/uvod.html". Files that are not pages
    // are left out.
    std::vector<std::string> Pages() const {
        std::vector<std::string> pages;
        for (const std::string& path : File->Files())
            if (path.ends_with(".html")) pages.push_back(path.substr(1));
        return pages;
    }
    // Members are destroyed in reverse order: the book first, then the file it was built from,
    // then the library that opened that file.
    std::unique_ptr<TChmLibrary> Library;
    std::unique_ptr<TChmFile> File;
    std::unique_ptr<THelpBook> Book;
};

TEST_F(ShippedHelpFile, EveryWindowsKeywordIsATopicInCzechAndInEnglish) {
    for (const char* keyword : WindowKeywords) {
        // The flag picks the language: true asks for the Czech topic, false for the English one,
        // both from the same Czech keyword.
        EXPECT_EQ(Book->TopicForKeyword(keyword, true), std::optional<std::string>(keyword));
        std::string english = "en/" + std::string(keyword).substr(3);
        EXPECT_EQ(Book->TopicForKeyword(keyword, false), std::optional<std::string>(english));
        EXPECT_TRUE(Book->ContentsEntryOf(keyword).has_value()) << keyword;
        EXPECT_TRUE(Book->ContentsEntryOf(english).has_value()) << english;
    }
}

TEST_F(ShippedHelpFile, EveryCzechPageHasAnEnglishPageOfTheSameNameAndBack) {
    std::set<std::string> czech, english;
    for (const std::string& page : Pages()) {
        if (page.starts_with("cz/"))
            czech.insert(page.substr(3));
        else if (page.starts_with("en/"))
            english.insert(page.substr(3));
        else
            ADD_FAILURE() << "a page outside cz/ and en/: " << page;
    }
    // Comparing the whole sets covers both directions, since a page missing on either side makes
    // them differ.
    EXPECT_EQ(czech, english);
    for (const char* topic : {"uvod.html", "hlavniokno.html", "prikazova_radka.html",
                              "hromadna_konverze.html", "styly.html", "metody.html", "jazyky.html",
                              "kavro_cli.html", "nastaveni.html", "o_programu.html"})
        EXPECT_TRUE(czech.count(topic)) << topic;
}

TEST_F(ShippedHelpFile, TitleDefaultTopicAndContextNumbers) {
    EXPECT_EQ(Book->Title(), "Kavro");
    EXPECT_EQ(Book->DefaultTopic(), "cz/uvod.html");
    // The numbers run on from 1000 in the order of WindowKeywords, so "cz/nastaveni.html" is 1001.
    std::uint32_t number = 1000;
    for (const char* keyword : WindowKeywords)
        EXPECT_EQ(Book->TopicForContext(number++), std::optional<std::string>(keyword));
}

TEST_F(ShippedHelpFile, EveryContentsAndIndexEntryLeadsToAPageOfTheFile) {
    ASSERT_FALSE(Book->Contents().empty());
    ASSERT_FALSE(Book->Index().empty());
    std::set<std::string> shown;
    // The loop holds pointers to the two lists so that the address can tell below which one is
    // being walked: only contents entries count as shown.
    for (const auto* list : {&Book->Contents(), &Book->Index()}) {
        for (const TSitemapEntry& entry : *list) {
            EXPECT_FALSE(entry.Name.empty());
            // A list entry lies on no page, so its target is resolved against an empty base.
            std::optional<std::string> topic = ResolveLink("", entry.Local);
            ASSERT_TRUE(topic.has_value()) << entry.Name;
            EXPECT_TRUE(Book->HasTopic(*topic)) << entry.Name << " -> " << entry.Local;
            if (list == &Book->Contents()) shown.insert(*topic);
        }
    }
    // The reverse check: a page that no contents entry leads to could exist unnoticed by the loop
    // above.
    for (const std::string& page : Pages())
        EXPECT_TRUE(shown.count(page)) << "not in the contents: " << page;
    bool czech = false, english = false;
    for (const TSitemapEntry& entry : Book->Index()) {
        czech = czech || entry.Local.starts_with("cz/");
        english = english || entry.Local.starts_with("en/");
    }
    EXPECT_TRUE(czech && english) << "the index serves both languages";
}

TEST_F(ShippedHelpFile, NoLinkInsideAPageIsBroken) {
    for (const std::string& page : Pages()) {
        std::optional<std::string> html = Book->ReadTopic(page);
        ASSERT_TRUE(html.has_value()) << page;
        EXPECT_NE(html->find("charset=utf-8"), std::string::npos) << page;
        for (const std::string& link : PageLinks(*html)) {
            // External links are checked for their scheme only and never fetched, so the test
            // needs no network.
            if (IsExternalLink(link)) {
                EXPECT_TRUE(link.starts_with("https://") || link.starts_with("http://") ||
                            link.starts_with("mailto:"))
                    << page << ": " << link;
                continue;
            }
            // A link is relative to the page that holds it, hence the page as base.
            std::optional<std::string> target = ResolveLink(page, link);
            ASSERT_TRUE(target.has_value()) << page << ": " << link;
            EXPECT_TRUE(Book->HasTopic(*target)) << page << ": " << link << " -> " << *target;
        }
    }
}

TEST(ChmLibrary, ALibraryThatIsMissingOrLacksTheEntryPointsDoesNotLoad) {
    EXPECT_EQ(TChmLibrary::Load("libkavro-no-such-library.so.1"), nullptr);
    // The maths library can be loaded, so this reaches the lookup of the entry points, which the
    // missing library above never does.
    EXPECT_EQ(TChmLibrary::Load("libm.so.6"), nullptr) << "a library without chm_open";
}

TEST(ChmLibrary, AFileThatIsNoHelpFileDoesNotOpen) {
    auto library = TChmLibrary::Load();
    ASSERT_NE(library, nullptr);
    // This file exists but has another format; the next one does not exist at all.
    EXPECT_EQ(library->Open(KAVRO_SOURCE_DIR "/data/help/kavro.hhp"), nullptr);
    EXPECT_EQ(library->Open(KAVRO_BINARY_DIR "/no-such-file.chm"), nullptr);
}

} // namespace
} // namespace kavro
