// The scanners' byte searches: the table lookups (SSSE3, AVX2) and the SSE2 baseline give the same
// pages, on the shipped examples and on soups of every byte that a scanner treats in its own way.
#include "ScanSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>

namespace kavro::test {
namespace {

/// Selects a search for the lifetime of the object.
class SearchInForce {
public:
    // The search in force is read before the new one is set, because old_ is declared before
    // chosen_ and members are initialised in that order. Swapping the two fields would save the
    // new search as the old one.
    explicit SearchInForce(ByteSearch search)
        : old_(ScannerByteSearch()), chosen_(SetScannerByteSearch(search)) {}
    // Restoring the saved search lets these objects nest and keeps a choice from reaching later
    // tests, even when a failed assertion returns early.
    ~SearchInForce() { SetScannerByteSearch(old_); }
    // A copy would restore the old search a second time, possibly while another choice is meant to
    // hold.
    SearchInForce(const SearchInForce&) = delete;
    SearchInForce& operator=(const SearchInForce&) = delete;
    // What SetScannerByteSearch returned, which may differ from the search asked for; the test
    // compares the two to learn whether a search can be used here.
    ByteSearch Chosen() const { return chosen_; }

private:
    ByteSearch old_;
    ByteSearch chosen_;
};

// A file that cannot be opened gives an empty string rather than an error, so the caller has to
// check for that. Binary mode keeps CR and Ctrl+Z bytes as they are stored.
std::string Example(const char* name) {
    std::ifstream in(std::string(KAVRO_SOURCE_DIR "/data/examples/") + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

/// Random text from an alphabet of words, blanks, TABs, quotes, comment and asm delimiters,
/// entities, CR, LF, Ctrl+Z and bytes above 0x7F, in runs of every length up to past 32 bytes.
std::string Soup(unsigned seed, std::size_t size) {
    // Pieces are joined with nothing between them, so neighbours also form new tokens: "/" never
    // stands alone, but "*)" after "(" gives "(*)". The long identifier has 46 characters, so even
    // unrepeated it spans more than one 32-byte block.
    static constexpr std::string_view pieces[] = {"begin",
                                                  "END",
                                                  "asm",
                                                  "Rem",
                                                  "int",
                                                  "x",
                                                  "_name1",
                                                  "#10",
                                                  "$FF",
                                                  "0x1F",
                                                  "42",
                                                  "reinterpret_cast",
                                                  "averyveryverylongidentifier_beyond_any_keyword",
                                                  " ",
                                                  "    ",
                                                  "\t",
                                                  "\t\t",
                                                  "'",
                                                  "\"",
                                                  "\\\"",
                                                  "{",
                                                  "}",
                                                  "(*",
                                                  "*)",
                                                  "(",
                                                  ")",
                                                  "/*",
                                                  "*/",
                                                  "//",
                                                  ";",
                                                  "&",
                                                  "<",
                                                  ">",
                                                  "&amp;",
                                                  "\r\n",
                                                  "\n",
                                                  "\r",
                                                  "\x1A",
                                                  "\xE8\xE1",
                                                  "\x80",
                                                  "@",
                                                  "[",
                                                  "]",
                                                  ",",
                                                  ".",
                                                  "-",
                                                  "=",
                                                  "?",
                                                  "!",
                                                  ":",
                                                  "+"};
    // A fixed seed gives the same text on each run with the same standard library, so a failure
    // can be repeated from the seed in the source's name.
    std::mt19937 random(seed);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1);
    std::string text;
    // The size is a minimum, as the last run is added whole: for 6000, a run that starts at 5999
    // with 40 copies of the 46-character identifier ends at 7839.
    while (text.size() < size) {
        const std::string_view piece = pieces[pick(random)];
        // About one pick in eight becomes a run of 1 to 40 copies. A one-byte piece repeated 33
        // times or more outgrows a 32-byte block.
        const std::size_t repeat = random() % 8 == 0 ? random() % 40 + 1 : 1;
        for (std::size_t i = 0; i < repeat; ++i)
            text += piece;
    }
    return text;
}

TEST(ByteSearch, EverySearchGivesTheSamePages) {
    std::vector<ByteSearch> searches;
    // The temporary lasts only until the condition has been evaluated, so each probe puts the
    // previous search back before the next begins. A search that was not granted is left out,
    // since it would only compare another one under its name.
    for (const ByteSearch search : {ByteSearch::Ssse3, ByteSearch::Avx2})
        if (SearchInForce(search).Chosen() == search) searches.push_back(search);
    if (searches.empty()) GTEST_SKIP() << "the processor has the baseline search only";
    struct Source {
        std::string Name;
        std::string Text;
    };
    std::vector<Source> sources;
    for (const char* name : {"example.asm", "example.cpp", "Example.java", "example.js",
                             "example.pas", "example.vbs", "example.bas", "example.txt"})
        sources.push_back({name, Example(name)});
    // Four seeds vary the mix; the number in the name is the one to pass to Soup again.
    for (unsigned seed = 1; seed <= 4; ++seed)
        sources.push_back({"soup " + std::to_string(seed), Soup(seed, 6000)});

    for (const Source& source : sources) {
        // Without this, an example that failed to load would pass, since all searches agree on an
        // empty text.
        ASSERT_FALSE(source.Text.empty()) << source.Name;
        // Every source goes through every language, not just its own, so delimiters also turn up
        // where a scanner does not expect them. The cast steps through the enumeration by value,
        // so slAssembler to slText must stay an unbroken range.
        for (TSourceLanguage language = slAssembler; language <= slText;
             language = static_cast<TSourceLanguage>(language + 1)) {
            for (const Feed& feed : Feeds) {
                SCOPED_TRACE(testing::Message() << source.Name << ", language " << language
                                                << ", reads of " << feed.ReadSize);
                std::string baseline;
                {
                    // The inner block ends this choice before the other searches are tried. The
                    // baseline is made anew for each feed, so the search is the only thing that
                    // differs in the comparison.
                    const SearchInForce chosen(ByteSearch::Sse2);
                    baseline = Scan(language, source.Text, feed);
                }
                for (const ByteSearch search : searches) {
                    // Declared inside the loop, so the previous search is back in force before the
                    // next one is chosen.
                    const SearchInForce chosen(search);
                    EXPECT_EQ(Scan(language, source.Text, feed), baseline)
                        << "search " << static_cast<int>(search);
                }
            }
        }
    }
}

} // namespace
} // namespace kavro::test
