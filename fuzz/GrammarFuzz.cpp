// The grammar path: no input crashes or hangs it, every source line gives one page line whose
// markup is closed within it, and the text of the page is the source. The first byte picks the
// grammar, the second the reader's chunk and how it is read; the rest is the source.
#include "FuzzSupport.h"

#include "engine/GrammarScanner.h"
#include "engine/SourceReader.h"
#include "engine/TargetWriter.h"
#include "grammar/GrammarLanguages.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

using namespace kavro;

// Markup of single bytes that the source never holds (they are replaced in it).
constexpr char OpenMark = '\x02';
constexpr char CloseMark = '\x03';

MarkupViews Marks() {
    std::array<TMarkupPair, HighlightItemCount> pairs;
    for (TMarkupPair& pair : pairs) {
        pair.OpenTag = std::string(1, OpenMark);
        pair.CloseTag = std::string(1, CloseMark);
    }
    return MarkupViews(pairs);
}

/// The page text the source must give: CRs dropped, every line ended by CR LF (bytes after the
/// last LF make a line, be they CRs only), and nothing from a line that begins with Ctrl+Z on.
std::string ExpectedText(std::string_view source) {
    std::string text;
    bool lineStart = true;
    bool bytesAfterLf = false;
    for (const char c : source) {
        if (c == '\n') {
            text += "\r\n";
            lineStart = true;
            bytesAfterLf = false;
            continue;
        }
        bytesAfterLf = true;
        if (c == '\r') continue;
        if (lineStart && c == '\x1A') return text;
        lineStart = false;
        text += c;
    }
    if (bytesAfterLf) text += "\r\n";
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const auto languages = GrammarLanguages();
    const GrammarLanguage& language = languages[data[0] % languages.size()];
    std::string source(fuzz::AsText(data + 2, size - 2));
    std::replace(source.begin(), source.end(), OpenMark, 'x');
    std::replace(source.begin(), source.end(), CloseMark, 'x');

    static GrammarWorkspace work;
    ScanEnvironment env;
    env.Markup = Marks();
    env.Grammar = &language;
    env.GrammarWork = &work;
    const std::size_t chunk = 64 + (data[1] & 0x0F) * 7;
    const std::size_t readSize = 1 + (data[1] >> 4) * 5;
    std::size_t at = 0;
    SourceReader in(
        [&](char* into, std::size_t room) {
            const std::size_t n = std::min({room, readSize, source.size() - at});
            std::memcpy(into, source.data() + at, n);
            at += n;
            return n;
        },
        chunk);
    std::string page;
    TargetWriter out([&](const char* bytes, std::size_t n) { page.append(bytes, n); });
    ConvertWithGrammar(in, out, env);
    out.Flush();

    // Markup opens and closes within each line, never nested.
    std::string text;
    bool open = false;
    for (std::size_t i = 0; i < page.size(); ++i) {
        const char c = page[i];
        if (c == OpenMark) {
            if (open) std::abort();
            open = true;
        } else if (c == CloseMark) {
            if (!open) std::abort();
            open = false;
        } else if (c == '\r' && open) {
            std::abort();
        } else if (c == '&') {
            for (const auto& [entity, byte] :
                 {std::pair{"&amp;", '&'}, std::pair{"&lt;", '<'}, std::pair{"&gt;", '>'}})
                if (page.compare(i, std::strlen(entity), entity) == 0) {
                    text += byte;
                    i += std::strlen(entity) - 1;
                }
        } else {
            text += c;
        }
    }
    if (open || text != ExpectedText(source)) std::abort();
    return 0;
}
