// Running a scanner on text in memory, with a token-dump markup that makes every category visible:
// Open(hiKeyword) is "[K]", Close(hiKeyword) "[/K]", and so on.
#pragma once

#include "engine/Scanners.h"
#include "engine/SourceReader.h"
#include "engine/TargetWriter.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

namespace kavro::test {

inline const std::array<TMarkupPair, HighlightItemCount> DumpMarkup{{
    {"[N]", "[/N]"},
    {"[K]", "[/K]"},
    {"[C]", "[/C]"},
    {"[S]", "[/S]"},
    {"[#]", "[/#]"},
    {"[A]", "[/A]"},
}};

/// How the source reaches the scanner: bytes per read, the reader's chunk, the writer's buffer.
struct Feed {
    std::size_t ReadSize;
    std::size_t ChunkSize;
    std::size_t WriteBuffer;
};

/// Whole reads into the usual buffers, and reads of one and of three bytes into small buffers,
/// which put a buffer boundary at every position of a line.
inline constexpr Feed Feeds[] = {
    {std::numeric_limits<std::size_t>::max(), SourceReader::DefaultChunkSize,
     TargetWriter::DefaultBufferSize},
    {1, 64, 1},
    {3, 64, 5},
};

/// The token-dump markup, no cancel flag, no hook.
inline ScanEnvironment DumpEnvironment() {
    ScanEnvironment env;
    env.Markup = MarkupViews(DumpMarkup);
    return env;
}

inline std::string Scan(TSourceLanguage language, std::string_view source, const Feed& feed,
                        const ScanEnvironment& env = DumpEnvironment()) {
    std::size_t pos = 0;
    SourceReader in(
        [&](char* into, std::size_t size) {
            const std::size_t n = std::min({size, feed.ReadSize, source.size() - pos});
            std::memcpy(into, source.data() + pos, n);
            pos += n;
            return n;
        },
        feed.ChunkSize);
    std::string page;
    TargetWriter out([&](const char* data, std::size_t size) { page.append(data, size); },
                     feed.WriteBuffer);
    ScannerFor(language)(in, out, env);
    out.Flush();
    return page;
}

inline std::string Scan(TSourceLanguage language, std::string_view source) {
    return Scan(language, source, Feeds[0]);
}

/// Every LF of `lines` as CR LF: expectations are written with LF.
inline std::string CrLf(std::string_view lines) {
    std::string out;
    for (char c : lines) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

} // namespace kavro::test
