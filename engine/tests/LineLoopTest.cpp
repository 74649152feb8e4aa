// Line reading and the line loop: line ends, CRs, Ctrl+Z and the cancel flag.
#include "ScanSupport.h"

#include <gtest/gtest.h>

namespace kavro::test {
namespace {

TEST(LineLoop, LineEnds) {
    struct Case {
        std::string_view Source;
        std::string_view Page;
    };
    const Case cases[] = {
        {"", ""},
        {"a", "a\r\n"},
        {"a\n", "a\r\n"},
        {"\n", "\r\n"},
        {"a\n\n", "a\r\n\r\n"},
        {"a\r\nb\r\n", "a\r\nb\r\n"},
        {"a\r\nb", "a\r\nb\r\n"},
        {"a\rb\rc\r", "abc\r\n"}, // CR alone ends no line; every CR is dropped
        {"a\r\r\nb", "a\r\nb\r\n"},
        {"\r", "\r\n"}, // CRs alone still make a line, an empty one
        {"a\n\r", "a\r\n\r\n"},
        {"a\r", "a\r\n"},
        {"a\nb\x1A\nc", "a\r\nb\x1A\r\nc\r\n"}, // Ctrl+Z inside a line is a character
        {"a\n\x1A"
         "b\nc\n",
         "a\r\n"}, // at the start of a line it ends the source
        {"a\n\r\x1A"
         "b",
         "a\r\n"}, // also after CRs, which are dropped first
        {"\x1A", ""},
        {"\x1A\n", ""},
    };
    for (const Case& c : cases) {
        for (const Feed& feed : Feeds) {
            SCOPED_TRACE(testing::Message() << "read size " << feed.ReadSize);
            EXPECT_EQ(Scan(slText, c.Source, feed), c.Page) << testing::PrintToString(c.Source);
        }
    }
}

TEST(LineLoop, EveryCrIsDroppedWhereverItStands) {
    // CRs at every position of a 16-byte block, alone, in runs and next to each other; a page of a
    // source must be the page of the same source without its CRs.
    const auto lines = [](std::size_t longest, std::string_view end) {
        std::string s;
        for (std::size_t n = 0; n <= longest; ++n)
            s += std::string(n, 'x').append(end);
        return s;
    };
    const auto every = [](std::size_t step, std::size_t size) {
        std::string s;
        for (std::size_t i = 0; i < size; ++i)
            s += i % step == 0 ? '\r' : char('a' + i % 26);
        return s + "\n";
    };
    const std::string sources[] = {
        lines(40, "\r\n"),
        lines(40, "\r\r\n"),
        lines(20, "\r\n\r\n"),
        std::string(40, '\r') + "tail\r\n",
        every(1, 70),
        every(2, 70),
        every(3, 70),
        every(15, 200),
        every(16, 200),
        every(17, 200),
        std::string(31, 'a') + "\r\r" + std::string(31, 'b') + "\r\n",
    };
    const Feed feeds[] = {Feeds[0], Feeds[1], Feeds[2], {37, 256, 64}, {4096, 64, 64}};
    for (const std::string& source : sources) {
        std::string withoutCrs = source;
        std::erase(withoutCrs, '\r');
        for (const Feed& feed : feeds) {
            SCOPED_TRACE(testing::Message()
                         << "read size " << feed.ReadSize << ", chunk " << feed.ChunkSize);
            EXPECT_EQ(Scan(slText, source, feed), Scan(slText, withoutCrs, feed))
                << testing::PrintToString(source);
        }
    }
}

TEST(LineLoop, CrDroppedBeforeTheNeighbourTests) {
    // The CR inside "/\r/" is no character of the line, so "//" opens a comment; the CR between
    // the backslash and the quote leaves the quote escaped.
    EXPECT_EQ(Scan(slCpp, "a /\r/ b\r\n\"x\\\r\" y\r\n"),
              CrLf("a [C]// b[/C]\n\"[S]x\\\" y\n[/S]"));
}

TEST(LineLoop, CancelStopsBeforeTheNextLine) {
    std::string source;
    for (int i = 0; i < 60; ++i)
        source += "x\n";
    std::atomic<bool> cancelled{true};
    ScanEnvironment env = DumpEnvironment();
    env.ConversionCancelled = &cancelled;
    EXPECT_EQ(Scan(slText, source, Feeds[0], env), "");

    // Set during a read, one byte a read: a read inside a line (its LF) lets that line be written
    // and ends the loop before the next; a read at a line's start ends it before that line.
    for (std::size_t cancelAtRead : {1, 2, 3, 4, 61}) {
        cancelled = false;
        std::size_t pos = 0, reads = 0;
        SourceReader in(
            [&](char* into, std::size_t size) {
                if (++reads == cancelAtRead) cancelled = true;
                const std::size_t n = std::min({size, std::size_t{1}, source.size() - pos});
                std::memcpy(into, source.data() + pos, n);
                pos += n;
                return n;
            },
            64);
        std::string page;
        TargetWriter out([&](const char* data, std::size_t size) { page.append(data, size); }, 1);
        ConvertText(in, out, env);
        out.Flush();
        EXPECT_EQ(page.size(), cancelAtRead / 2 * 3) << cancelAtRead;
    }
}

TEST(LineLoop, EmptyMarkupWritesTheTextAlone) {
    // Every tag empty: the page is the escaped source, whatever the writer's room at each piece.
    ScanEnvironment env;
    env.Markup = MarkupViews(std::array<TMarkupPair, HighlightItemCount>{});
    const std::string_view source = "asm mov end; x := $1F + 'a<b' {c} (*d*) // e & f\n#9";
    const std::string page = "asm mov end; x := $1F + 'a&lt;b' {c} (*d*) // e &amp; f\r\n#9\r\n";
    for (const Feed& feed : Feeds) {
        SCOPED_TRACE(testing::Message() << "write buffer " << feed.WriteBuffer);
        EXPECT_EQ(Scan(slPascal, source, feed, env), page);
        EXPECT_EQ(Scan(slCpp, source, feed, env), page);
    }

    // Empty pieces, with a null or a padded pointer, into a writer that is full or has room.
    std::string written;
    TargetWriter out([&](const char* data, std::size_t size) { written.append(data, size); }, 1);
    for (int i = 0; i < 3; ++i) {
        out.Put(std::string_view());
        out.Put(nullptr, 0);
        out.PutPadded(env.Markup.None);
        out.PutMarked(env.Markup.None, env.Markup.None.data(), 0, env.Markup.None);
        out.Put('x');
    }
    out.Flush();
    EXPECT_EQ(written, "xxx");
}

} // namespace
} // namespace kavro::test
