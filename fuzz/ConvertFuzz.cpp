// The line conversion of every language with every method and format, with and without line
// numbers and tab stops: no input crashes it, and the page does not depend on how the source is
// read or how the page is written. The first byte picks the language, method, format, line numbers
// and tab stops, the second the reader's chunk and the writer's buffer (and the tab width and the
// code page its columns are counted in); the rest is the source.
#include "FuzzSupport.h"

#include "engine/Scanners.h"
#include "engine/SourceReader.h"
#include "engine/TabStops.h"
#include "engine/TargetWriter.h"
#include "markup/HtmlStyle.h"
#include "markup/Markup.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

using namespace kavro;

/// The page of `source` read `readSize` bytes at a time into a reader of `chunkSize`, and written
/// through a writer of `bufferSize`; `storage`, when given, holds the reader's and writer's
/// buffers from one input to the next.
/// `tabWidth` (0: none) and `utf8` are the tab stops and the code page their columns count in.
std::string Convert(TScanner scanner, const ScanEnvironment& env, std::string_view source,
                    std::size_t chunkSize, std::size_t readSize, std::size_t bufferSize,
                    unsigned tabWidth, const bool& utf8, ScratchBuffer* storage = nullptr) {
    std::size_t at = 0;
    SourceReader::ReadFunction read = [&](char* into, std::size_t room) {
        const std::size_t n = std::min({room, readSize, source.size() - at});
        std::memcpy(into, source.data() + at, n);
        at += n;
        return n;
    };
    if (tabWidth != 0) read = TabsExpanded(tabWidth, utf8, std::move(read));
    SourceReader in(std::move(read), chunkSize, storage);
    std::string page;
    TargetWriter out([&](const char* data, std::size_t size) { page.append(data, size); },
                     bufferSize, storage != nullptr ? storage + 1 : nullptr);
    scanner(in, out, env);
    out.Flush();
    return page;
}

const THTMLStyles& ShippedStyle() {
    static const THTMLStyles style = [] {
        THTMLStyles s{};
        LoadStyle(fuzz::ProgramFolder(), "Normal", s);
        return s;
    }();
    return style;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const TScanner scanner = ScannerFor(static_cast<TSourceLanguage>(slAssembler + data[0] % 8));
    MarkupOptions options;
    options.HighlightMethod = static_cast<std::uint8_t>(data[0] / 8 % 4); // 3: no markup
    options.UseXhtml = (data[0] & 0x20) != 0;
    options.LineNumbers = (data[0] & 0x40) != 0;
    PageMarkup markup;
    BuildMarkup(ShippedStyle(), options, markup);
    ScanEnvironment env;
    env.Markup = MarkupViews(markup.HighlightMarkup);
    env.LineNumberOpen = markup.LineNumberOpen;
    env.LineNumberMiddle = markup.LineNumberMiddle;
    env.LineNumberClose = markup.LineNumberClose;
    const unsigned tabWidth = (data[0] & 0x80) != 0 ? 1 + (data[1] & 0x0F) : 0;
    const bool utf8 = (data[1] & 0x10) != 0;

    const std::string_view source = fuzz::AsText(data + 2, size - 2);
    const std::size_t chunk = 64 + (data[1] & 0x0F) * 7;
    const std::size_t read = 1 + (data[1] >> 4) * 5;
    const std::size_t buffer = 1 + (data[1] >> 4);
    // The whole source in one chunk and the page in one buffer, against small pieces of both.
    static ScratchBuffer storage[2];
    const std::size_t all = source.size() + 64;
    const std::string whole =
        Convert(scanner, env, source, all, all, 8 * all * (tabWidth + 1), tabWidth, utf8, storage);
    if (Convert(scanner, env, source, chunk, read, buffer, tabWidth, utf8) != whole) std::abort();
    return 0;
}
