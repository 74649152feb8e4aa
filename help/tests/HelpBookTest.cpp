// The help book's reading of a help file: sitemaps, links, keywords and context numbers, on a
// small archive held in memory.
#include "help/HelpBook.h"

#include <gtest/gtest.h>

namespace kavro {
namespace {

// A help file held as a map from path to bytes. The fixture's keys start with a slash while the
// topics the book gives back do not, so the tests also cover the step between the two forms.
class MemoryArchive final : public THelpArchive {
public:
    std::map<std::string, std::string> Files_;
    bool Contains(const std::string& path) const override { return Files_.count(path) != 0; }
    std::optional<std::string> Read(const std::string& path) const override {
        // A missing path gives nullopt, which keeps it apart from a file that exists but is empty.
        auto found = Files_.find(path);
        if (found == Files_.end()) return std::nullopt;
        return found->second;
    }
    std::vector<std::string> Files() const override {
        std::vector<std::string> paths;
        for (const auto& [path, bytes] : Files_)
            paths.push_back(path);
        return paths;
    }
};

// Two bytes, low one first: 0x1234 becomes 34 12. The value must fit in 16 bits, since higher bits
// are lost in the casts. Zero bytes are kept because the string is built from two characters and
// not from a C string.
std::string Le16(unsigned v) {
    return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
}
// The low half goes first: 1002, or 0x03EA, becomes EA 03 00 00.
std::string Le32(std::uint32_t v) {
    return Le16(v & 0xFFFF) + Le16(v >> 16);
}
// One record: code, length, then the text with its terminating zero, which the length counts. Code
// 3 with "Kavro" is written with length 6.
std::string SystemEntry(unsigned code, const std::string& text) {
    return Le16(code) + Le16(static_cast<unsigned>(text.size() + 1)) + text + '\0';
}

// The input mixes what the parser has to cope with: tags and attributes in either case, values in
// double quotes, single quotes or none, character references, a comment, and an object that is not
// a sitemap entry.
TEST(Sitemap, EntriesWithTheirDepthNameAndTopic) {
    const char* hhc = R"(<!DOCTYPE HTML PUBLIC "-//IETF//DTD HTML//EN">
<HTML><BODY><OBJECT type="text/site properties"><param name="Window Styles" value="0x800025"></OBJECT>
<UL>
 <LI><OBJECT type="text/sitemap"><param name="Name" value="Kniha &amp; spol."><param name="Local" value="cz/uvod.html"></OBJECT>
 <ul>
  <li><object TYPE="Text/Sitemap"><PARAM NAME="name" VALUE='Hlavn&#237; okno'><param name=local value=cz/hlavniokno.html></object>
  <!-- <LI><OBJECT type="text/sitemap"><param name="Name" value="commented out"></OBJECT> -->
  <LI><OBJECT type="text/sitemap"><param name="Name" value="Heading"></OBJECT>
  <UL><LI><OBJECT type="text/sitemap"><param name="Name" value="Deep"><param name="Local" value="a.html#x"><param name="Name" value="second"></OBJECT></UL>
 </UL>
 <LI><OBJECT type="text/sitemap"><param name="Name" value="Last"><param name="Local" value="z.html"></OBJECT>
</UL></BODY></HTML>)";
    std::vector<TSitemapEntry> entries = ParseSitemap(hhc);
    // Five entries remain: the site properties and the commented-out entry do not count, while
    // "Heading" does although it has no topic.
    ASSERT_EQ(entries.size(), 5u);
    struct Row {
        const char* Name;
        const char* Local;
        int Depth;
    };
    // Depth is the number of open lists less one, so "Deep" in the third list has 2 and "Last" is
    // back at 0. Of the two names given to "Deep" the first is kept. Names come out in UTF-8,
    // where &#237; is the bytes C3 AD.
    const Row expected[] = {{"Kniha & spol.", "cz/uvod.html", 0},
                            {"Hlavn\xC3\xAD okno", "cz/hlavniokno.html", 1},
                            {"Heading", "", 1},
                            {"Deep", "a.html#x", 2},
                            {"Last", "z.html", 0}};
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].Name, expected[i].Name) << i;
        EXPECT_EQ(entries[i].Local, expected[i].Local) << i;
        EXPECT_EQ(entries[i].Depth, expected[i].Depth) << i;
    }
}

// Values come in page order, with fragments and queries kept and &amp; decoded. The link inside
// the comment and the anchor that has only a name give nothing.
TEST(Sitemap, PageLinksAreHrefAndSrcValues) {
    EXPECT_EQ(
        PageLinks(
            R"(<p><A HREF="a.html#b">x</A><img src='../i.png'><link rel=stylesheet href=s.css>)"
            R"(<!-- <a href="hidden.html"> --><a name="top"><a href="x.html?a=1&amp;b=2">)"),
        (std::vector<std::string>{"a.html#b", "../i.png", "s.css", "x.html?a=1&b=2"}));
}

TEST(Sitemap, TheEntriesOfOneLanguagesBook) {
    // A heading without a topic goes by the first topic below it; an index is flat.
    const std::vector<TSitemapEntry> contents = {
        {"Nápověda", "cz/uvod.html", 0},
        {"Úvod", "cz/uvod.html", 1},
        {"Okno", "cz/okno.html", 1},
        {"Help", "", 0},
        {"Basics", "", 1},
        {"Intro", "en/uvod.html", 2},
        {"Window", "en/okno.html", 1},
        {"Picture", "obrazky/a.png", 0},
    };
    // The result has one flag per entry, in the same order, so it can be read beside the list.
    // "Picture" lies in neither folder and belongs to neither book.
    EXPECT_EQ(BookEntries(contents, "cz/"),
              (std::vector<bool>{true, true, true, false, false, false, false, false}));
    // "Help" and "Basics" have no topic of their own; the first one below both is "en/uvod.html",
    // which puts them in the English book.
    EXPECT_EQ(BookEntries(contents, "en/"),
              (std::vector<bool>{false, false, false, true, true, true, true, false}));
    // "c" has no topic, and "d" after it stands at the same depth, not below it, so "c" belongs to
    // no book. The leading slash of "/en/d.html" makes no difference.
    const std::vector<TSitemapEntry> index = {
        {"a", "en/a.html", 0}, {"b", "cz/b.html#x", 0}, {"c", "", 0}, {"d", "/en/d.html", 0}};
    EXPECT_EQ(BookEntries(index, "en/"), (std::vector<bool>{true, false, false, true}));
    EXPECT_EQ(BookFolder(true), "cz/");
    EXPECT_EQ(BookFolder(false), "en/");
}

// A link starts from the folder of its topic, and each ".." removes one folder:
// "../obrazky/kavro.png" in "cz/uvod.html" gives "obrazky/kavro.png". Fragments are dropped, so
// "#nahoru" is the page itself. Climbing above the root, or a web or mail address, gives nullopt.
TEST(Links, ResolvedFromTheTopicTheyStandIn) {
    struct Case {
        const char* From;
        const char* Link;
        std::optional<std::string> Expected;
    };
    const Case cases[] = {
        {"cz/uvod.html", "hlavniokno.html", "cz/hlavniokno.html"},
        {"cz/uvod.html", "./hlavniokno.html#tlacitka", "cz/hlavniokno.html"},
        {"cz/uvod.html", "../obrazky/kavro.png", "obrazky/kavro.png"},
        {"cz/uvod.html", "../en/uvod.html", "en/uvod.html"},
        {"cz/uvod.html", "/napoveda.css", "napoveda.css"},
        {"cz/uvod.html", "#nahoru", "cz/uvod.html"},
        {"uvod.html", "a//b/../c.html", "a/c.html"},
        {"cz/uvod.html", "../../mimo.html", std::nullopt},
        {"cz/uvod.html", "http://example.org/", std::nullopt},
        {"cz/uvod.html", "mailto:kavro@example.org", std::nullopt},
        {"cz/uvod.html", "ms-its:kavro.chm::/en/styly.html", "en/styly.html"},
        {"cz/uvod.html", "mk:@MSITStore:kavro.chm::/cz/styly.html#a", "cz/styly.html"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResolveLink(c.From, c.Link), c.Expected) << c.Link;
    // Having a scheme is not enough to be external: an "ms-its:" address has one, yet points into
    // a help file, and ResolveLink takes the part after its "::".
    EXPECT_TRUE(IsExternalLink("https://www.example.org"));
    EXPECT_TRUE(IsExternalLink("mailto:a@b"));
    EXPECT_FALSE(IsExternalLink("c:x.html")) << "a drive letter is not a scheme";
    EXPECT_FALSE(IsExternalLink("ms-its:kavro.chm::/a.html"));
    EXPECT_FALSE(IsExternalLink("a.html"));
}

// Builds a small but complete help file. The book is made in each test and not here, so a test can
// remove or spoil a record first.
class BookTest : public ::testing::Test {
protected:
    BookTest() {
        auto& f = Archive.Files_;
        // Entries 0 to 3 name the contents file, the index file, the default topic and the title.
        // The last one has length 0 and no text, so a reader cannot count on a terminating zero in
        // every entry.
        f["/#SYSTEM"] = Le32(3) + SystemEntry(0, "kavro.hhc") + SystemEntry(1, "kavro.hhk") +
                        SystemEntry(2, "cz/uvod.html") + SystemEntry(3, "Kavro") + Le16(9) +
                        Le16(0);
        f["/kavro.hhc"] = R"(<UL><LI><OBJECT type="text/sitemap"><param name="Name" value="Úvod">
<param name="Local" value="cz/uvod.html"></OBJECT><UL><LI><OBJECT type="text/sitemap">
<param name="Name" value="Nastavení"><param name="Local" value="cz/nastaveni.html"></OBJECT></UL></UL>)";
        f["/kavro.hhk"] = R"(<UL><LI><OBJECT type="text/sitemap"><param name="Name" value="Styl">
<param name="Local" value="cz/styly.html"></OBJECT></UL>)";
        // Only the presence of the pages matters. "cz/jen_cesky.html" has no English counterpart
        // on purpose, for the keyword test.
        for (const char* page : {"/cz/uvod.html", "/cz/nastaveni.html", "/cz/styly.html",
                                 "/cz/jen_cesky.html", "/en/nastaveni.html", "/en/styly.html"})
            f[page] = "<html></html>";
        // Context targets as the compiler stores them: with the folder it ran in in front.
        std::string strings = std::string(1, '\0') + "/home/build/help/cz/nastaveni.html" + '\0' +
                              "cz/styly.html" + '\0' + "/elsewhere/none.html" + '\0';
        // Texts are found by byte offset. After the zero at 0 the first path starts at 1 and is 34
        // characters long, its zero is at 35, and so the next ones start at 36 and 50. Changing a
        // path shifts the offsets used in the table below.
        f["/#STRINGS"] = strings;
        // The first number is the size in bytes of what follows: three pairs of 8 bytes make 24.
        // Each pair is a context number and the offset of its target in the strings.
        f["/#IVB"] =
            Le32(24) + Le32(1001) + Le32(1) + Le32(1002) + Le32(36) + Le32(1003) + Le32(50);
    }
    MemoryArchive Archive;
};

TEST_F(BookTest, TheSystemRecordNamesTitleDefaultTopicContentsAndIndex) {
    THelpBook book(Archive);
    EXPECT_EQ(book.Title(), "Kavro");
    EXPECT_EQ(book.DefaultTopic(), "cz/uvod.html");
    ASSERT_EQ(book.Contents().size(), 2u);
    EXPECT_EQ(book.Contents()[1].Local, "cz/nastaveni.html");
    EXPECT_EQ(book.Contents()[1].Depth, 1);
    ASSERT_EQ(book.Index().size(), 1u);
    EXPECT_EQ(book.Index()[0].Name, "Styl");
    // The answer is a position in Contents(). "cz/styly.html" is a page of the file and has an
    // index entry, but it is not in the contents, so it has none.
    EXPECT_EQ(book.ContentsEntryOf("cz/nastaveni.html"), std::optional<std::size_t>(1));
    EXPECT_EQ(book.ContentsEntryOf("cz/styly.html"), std::nullopt);
}

TEST_F(BookTest, WithoutASystemRecordTheFilesOwnContentsAndIndexAreFound) {
    // Removed before the book is built, so the contents and index have to be found without their
    // names being given.
    Archive.Files_.erase("/#SYSTEM");
    THelpBook book(Archive);
    EXPECT_EQ(book.Contents().size(), 2u);
    EXPECT_EQ(book.Index().size(), 1u);
    EXPECT_EQ(book.DefaultTopic(), "cz/uvod.html") << "the first topic of the contents";
}

// With the English interface a Czech path gives way to its "en/" counterpart if the file has one,
// and otherwise stays. The change goes one way: "en/styly.html" stays English under the Czech
// interface although "cz/styly.html" exists. "Styl" is an index entry and not a page, so it gives
// nullopt.
TEST_F(BookTest, AKeywordThatNamesATopicShowsItsPageInTheInterfacesLanguage) {
    struct Case {
        const char* Keyword;
        bool Czech;
        std::optional<std::string> Topic;
    };
    const Case cases[] = {
        {"cz/nastaveni.html", true, "cz/nastaveni.html"},
        {"cz/nastaveni.html", false, "en/nastaveni.html"},
        {"/cz/styly.html", false, "en/styly.html"},
        {"cz/jen_cesky.html", false, "cz/jen_cesky.html"},
        {"en/styly.html", true, "en/styly.html"},
        {"cz/chybi.html", true, std::nullopt},
        {"Styl", true, std::nullopt},
        {"", false, std::nullopt},
    };
    THelpBook book(Archive);
    for (const Case& c : cases)
        EXPECT_EQ(book.TopicForKeyword(c.Keyword, c.Czech), c.Topic) << c.Keyword << " " << c.Czech;
}

TEST_F(BookTest, ContextNumbersLeadToTheirTopics) {
    THelpBook book(Archive);
    // The stored target is "/home/build/help/cz/nastaveni.html"; the folders in front have to be
    // dropped until the rest names a page of the file.
    EXPECT_EQ(book.TopicForContext(1001), std::optional<std::string>("cz/nastaveni.html"));
    EXPECT_EQ(book.TopicForContext(1002), std::optional<std::string>("cz/styly.html"));
    EXPECT_EQ(book.TopicForContext(1003), std::nullopt) << "its target is not in the file";
    EXPECT_EQ(book.TopicForContext(5), std::nullopt);
}

TEST_F(BookTest, ABrokenContextTableMapsNothing) {
    // The table claims 400 bytes but only 12 follow. The offset for 1001 lies far past the 71
    // bytes of strings, and 1002 has no offset at all, so the reader has to go by the real sizes.
    Archive.Files_["/#IVB"] = Le32(400) + Le32(1001) + Le32(9999) + Le32(1002);
    THelpBook book(Archive);
    EXPECT_EQ(book.TopicForContext(1001), std::nullopt);
    EXPECT_EQ(book.TopicForContext(1002), std::nullopt);
}

} // namespace
} // namespace kavro

namespace kavro {
namespace {

// Either the file's name or the language's name is enough, and with both empty the interface
// counts as Czech. Case is ignored: "CZECH.LNG" is Czech even beside the name "English". Only the
// last part of the path counts, so a folder called "czech.lng" does not make "english.lng" Czech.
TEST(InterfaceLanguage, CzechByTheFileOrTheLanguagesName) {
    struct Case {
        const char* File;
        const char* Name;
        bool Czech;
    };
    // The names with escapes are in a one-byte code page, not UTF-8. The literal is split after
    // \xC8 because the "e" behind it would otherwise be read as another hex digit.
    const Case cases[] = {
        {"", "", true},
        {"/opt/kavro/jazyky/czech.lng", "", true},
        {"/opt/kavro/jazyky/CZECH.LNG", "English", true},
        {"/opt/kavro/jazyky/cestina.lng",
         "\xC8"
         "e\x9Atina",
         true},
        {"jazyky/mine.lng", "czech", true},
        {"/opt/kavro/jazyky/english.lng", "English", false},
        {"/opt/kavro/jazyky/slovak.lng", "Sloven\xE8ina", false},
        {"/opt/kavro/czech.lng/english.lng", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsCzechInterface(c.File, c.Name), c.Czech) << c.File;
}

} // namespace
} // namespace kavro
