// The last pass of an XHTML page: what XML allows in no document becomes U+FFFD, in either code
// page, wherever the blocks the page is written in begin and end, with either byte search.
#include "markup/XhtmlBytes.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace kavro {
namespace {

/// The page bytes `text` gives, handed over in blocks that end at `cuts`.
std::string Filtered(const std::string& text, bool utf8, const std::vector<std::size_t>& cuts,
                     bool tableLookup = false) {
    std::string out;
    const bool page = utf8;
    auto write = XhtmlPageBytes(
        [&out](const char* data, std::size_t size) { out.append(data, size); }, page, tableLookup);
    std::size_t from = 0;
    for (const std::size_t cut : cuts) {
        write(text.data() + from, cut - from);
        from = cut;
    }
    write(text.data() + from, text.size() - from);
    return out;
}

/// The rule, a byte at a time.
std::string Expected(const std::string& text, bool utf8) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const bool control = c < 0x20 && c != '\t' && c != '\n' && c != '\r';
        const bool undefined =
            !utf8 && (c == 0x81 || c == 0x83 || c == 0x88 || c == 0x90 || c == 0x98);
        const bool nonchar = utf8 && text.compare(i, 2, "\xEF\xBF") == 0 && i + 2 < text.size() &&
                             (text[i + 2] == '\xBE' || text[i + 2] == '\xBF');
        if (control || undefined || nonchar) {
            out += "&#xFFFD;";
            i += nonchar ? 2 : 0;
        } else {
            out += text[i];
        }
    }
    return out;
}

/// The searches this processor can run: the plain one, and table lookups where it has SSSE3.
std::vector<bool> TableLookups() {
#if defined(__x86_64__) || defined(__i386__)
    if (__builtin_cpu_supports("ssse3")) return {false, true};
#endif
    return {false};
}

TEST(XhtmlBytes, ForbiddenBytesAndNoncharactersBecomeTheReplacementCharacter) {
    const struct {
        std::string Text;
        bool Utf8;
        std::string Page;
    } cases[] = {
        {"plain text\tof\r\na page\n", false, "plain text\tof\r\na page\n"},
        {"\f\x01\x1F\x7F", false, "&#xFFFD;&#xFFFD;&#xFFFD;\x7F"},
        {"a\x81\x83\x88\x90\x98z", false, "a&#xFFFD;&#xFFFD;&#xFFFD;&#xFFFD;&#xFFFD;z"},
        {"\x80\x82\x8A\x9A\xE8\xEF\xBF\xBF", false, "\x80\x82\x8A\x9A\xE8\xEF\xBF\xBF"},
        {"a\xEF\xBF\xBE\xEF\xBF\xBFz", true, "a&#xFFFD;&#xFFFD;z"},
        // Other characters led by 0xEF, and the bytes undefined in Windows-1250 as UTF-8.
        {"\xEF\xBF\xBD\xEF\xBC\xA1\xEF\xBF\xAF\xC2\x81\xC2\x98", true,
         "\xEF\xBF\xBD\xEF\xBC\xA1\xEF\xBF\xAF\xC2\x81\xC2\x98"},
        {"\x0B\xEF\xBF\xBF\x0C", true, "&#xFFFD;&#xFFFD;&#xFFFD;"},
    };
    for (const bool search : TableLookups()) {
        for (const auto& c : cases) {
            // Long enough for the vector loops, at every offset from a block's start.
            for (const std::size_t pad : {0, 1, 15, 16, 17, 40}) {
                const std::string text = std::string(pad, 'x') + c.Text + std::string(pad, 'y');
                EXPECT_EQ(Filtered(text, c.Utf8, {}, search),
                          std::string(pad, 'x') + c.Page + std::string(pad, 'y'))
                    << int(search) << " " << c.Text << " " << pad;
            }
        }
    }
}

// The page does not depend on where its blocks end: a noncharacter cut in two or three waits for
// its rest, and a lone 0xEF or 0xEF 0xBF at a block's end is written once the next block shows
// what follows.
TEST(XhtmlBytes, BlocksCutAnywhereGiveTheSamePage) {
    const std::string text = "ab\xEF\xBF\xBF"
                             "c\xEF\xBF\xBE\xEF\xBF\xBD\xEF\x80\xEF\xBF\x01"
                             "d\x81";
    const bool search = TableLookups().back();
    for (const bool utf8 : {false, true}) {
        const std::string expected = Expected(text, utf8);
        for (std::size_t i = 0; i <= text.size(); ++i) {
            EXPECT_EQ(Filtered(text, utf8, {i}, search), expected) << utf8 << " " << i;
            for (std::size_t j = i; j <= text.size(); ++j)
                EXPECT_EQ(Filtered(text, utf8, {i, j}, search), expected)
                    << utf8 << " " << i << " " << j;
        }
    }
}

// Random text dense in what the filter looks for, in random blocks: both searches agree with the
// rule a byte at a time. The text ends with a line end, as a page does.
TEST(XhtmlBytes, RandomTextMatchesTheRule) {
    std::mt19937 random(20);
    const std::string pieces[] = {"a",
                                  "text ",
                                  "\t",
                                  "\r\n",
                                  "\x01",
                                  "\x1F",
                                  "\x81",
                                  "\x98",
                                  "\x9A",
                                  "\xEF",
                                  "\xBF",
                                  "\xBE",
                                  "\xEF\xBF\xBF",
                                  "\xEF\xBF\xBE",
                                  "\xEF\xBF",
                                  "\xC4\x8D",
                                  std::string(40, 'z')};
    for (int round = 0; round < 200; ++round) {
        std::string text;
        const int count = std::uniform_int_distribution<int>(0, 80)(random);
        for (int i = 0; i < count; ++i)
            text += pieces[std::uniform_int_distribution<std::size_t>(0, std::size(pieces) -
                                                                             1)(random)];
        text += "\r\n";
        std::vector<std::size_t> cuts;
        for (std::size_t at = 0; at < text.size();) {
            at += std::uniform_int_distribution<std::size_t>(1, 40)(random);
            if (at < text.size()) cuts.push_back(at);
        }
        for (const bool utf8 : {false, true})
            for (const bool search : TableLookups())
                EXPECT_EQ(Filtered(text, utf8, cuts, search), Expected(text, utf8)) << round;
    }
}

} // namespace
} // namespace kavro
