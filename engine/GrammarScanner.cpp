// ConvertWithGrammar: the lines of a source gathered into pieces, each highlighted by its grammar
// and written with the markup of its spans.
#include "GrammarScanner.h"

#include "LineConversion.h"
#include "SourceReader.h"
#include "TargetWriter.h"

#include <array>
#include <cstring>

namespace kavro {
namespace {

/// The bytes that plain text cannot copy as they stand: the three entities and the LF.
constexpr std::array<bool, 256> SpecialBytes = [] {
    std::array<bool, 256> special{};
    for (const unsigned char c : {'&', '<', '>', '\n'})
        special[c] = true;
    return special;
}();

/// Where the page stands from one piece to the next: the number of the last line begun, and
/// whether the next byte begins a line.
struct PageLines {
    std::uint64_t Line = 0;
    bool AtLineStart = true;
};

class PieceWriter {
public:
    PieceWriter(TargetWriter& out, const ScanEnvironment& env, PageLines& lines)
        : out_(out), env_(env), m_(env.Markup), lines_(lines),
          numbered_(!env.LineNumberOpen.empty()) {}

    /// Text without markup; LF ends a page line.
    void Plain(std::string_view text) {
        const char* p = text.data();
        const char* const end = p + text.size();
        while (p != end) {
            LineStart();
            const char* q = p;
            while (q != end && !SpecialBytes[static_cast<unsigned char>(*q)])
                ++q;
            out_.Put(p, std::size_t(q - p));
            if (q == end) break;
            if (*q == '\n')
                LineEnd();
            else
                out_.PutPadded(detail::Entity(*q));
            p = q + 1;
        }
    }

    /// Text in the markup of `item`, closed before every line end and opened again after it
    /// (after the line's number, which has the normal text's markup alone); an empty part of a
    /// line gets none.
    void Marked(std::string_view text, THighlightItem item) {
        while (!text.empty()) {
            const auto lf = text.find('\n');
            const std::string_view line = text.substr(0, lf);
            if (!line.empty()) {
                LineStart();
                out_.PutPadded(m_.Open[item]);
                Plain(line);
                out_.PutPadded(m_.Close[item]);
            }
            if (lf == std::string_view::npos) break;
            LineStart();
            LineEnd();
            text.remove_prefix(lf + 1);
        }
    }

private:
    void LineStart() {
        if (!lines_.AtLineStart) return;
        lines_.AtLineStart = false;
        ++lines_.Line;
        if (numbered_) detail::PutLineNumberMarkup(out_, env_, lines_.Line);
    }
    void LineEnd() {
        out_.Put("\r\n", 2);
        lines_.AtLineStart = true;
    }

    TargetWriter& out_;
    const ScanEnvironment& env_;
    const MarkupViews& m_;
    PageLines& lines_;
    const bool numbered_;
};

/// Highlights and writes the piece in work, or, when `more` of the source follows, its lines up
/// to the part of the tree that the highlighter keeps for the next piece; false when a cancel
/// stopped it.
bool WritePiece(GrammarWorkspace& work, TargetWriter& out, const ScanEnvironment& env,
                PageLines& lines, bool more) {
    const std::string_view text = work.Piece;
    std::uint32_t written = static_cast<std::uint32_t>(text.size());
    const HighlightOutcome outcome = work.Highlighter.Highlight(
        *env.Grammar, text, env.ConversionCancelled, work.Spans, more ? &written : nullptr);
    if (outcome == HighlightOutcome::Cancelled) return false;
    if (outcome == HighlightOutcome::Unavailable) { // the text as it stands
        work.Spans.clear();
        written = static_cast<std::uint32_t>(text.size());
    }
    PieceWriter writer(out, env, lines);
    std::size_t pos = 0;
    std::size_t count = 0;
    for (const HighlightSpan& span : work.Spans) {
        // A piece's page is some MB: the cancel is looked at on the way too.
        if ((++count & 4095U) == 0 && env.Cancelled()) return false;
        writer.Plain(text.substr(pos, span.Begin - pos));
        writer.Marked(text.substr(span.Begin, span.End - span.Begin), span.Item);
        pos = span.End;
    }
    writer.Plain(text.substr(pos, written - pos));
    work.Piece.erase(0, written);
    return true;
}

} // namespace

void ConvertWithGrammar(SourceReader& in, TargetWriter& out, const ScanEnvironment& env) {
    GrammarWorkspace& work = *env.GrammarWork;
    std::string& piece = work.Piece;
    piece.clear();
    PageLines lines;
    const char* p = in.Begin();
    // The line loop of the eight scanners: the end-of-source test (a line beginning with Ctrl+Z
    // ends it), the cancellation test before every line, one page line for every source line.
    while (!in.AtSourceEnd(p)) {
        if (env.Cancelled()) return;
        for (;;) {
            // End() holds an LF mark, so the search always stops.
            const auto* lf =
                static_cast<const char*>(std::memchr(p, '\n', std::size_t(in.End() - p) + 1));
            piece.append(p, std::size_t(lf - p));
            if (lf != in.End()) {
                p = lf + 1;
                break;
            }
            p = lf;
            if (!in.Refill(p)) {
                in.LastLineEnded();
                break;
            }
            if (piece.size() >= 2 * GrammarPieceBytes && !WritePiece(work, out, env, lines, true))
                return;
        }
        piece.push_back('\n');
        if (piece.size() >= GrammarPieceBytes && !WritePiece(work, out, env, lines, true)) return;
    }
    while (!piece.empty())
        if (!WritePiece(work, out, env, lines, false)) return;
}

} // namespace kavro
