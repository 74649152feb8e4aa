// The scanner of the grammar path: a source highlighted by a tree-sitter grammar, in pieces of
// whole lines, written as the eight scanners write their lines.
#pragma once

#include "Scanners.h"

#include "grammar/GrammarHighlighter.h"

#include <cstddef>
#include <string>
#include <vector>

namespace kavro {

/// What the grammar scanner keeps from one file to the next on one thread.
struct GrammarWorkspace {
    GrammarHighlighter Highlighter;
    std::string Piece; ///< the lines in work, CRs removed, each ending in LF
    std::vector<HighlightSpan> Spans;
};

/// A source is parsed in pieces of whole lines of about this size, so that the memory a parse
/// takes (its tree and the parser's stacks: some 25 to 50 times the text they parse) stays
/// bounded whatever the size of the file. Each piece is written up to the last top-level part of
/// its tree that begins a line in its second half, and the rest is parsed again with the next
/// piece, so a construct is cut only where one top-level part is longer than half a piece. A line
/// longer than twice this is cut where it reaches that size.
inline constexpr std::size_t GrammarPieceBytes = std::size_t{2} << 20;

/// Converts all remaining lines of `source` with the grammar env.Grammar. Every page line closes
/// the markup open at its end and opens it again on the next, so a string or comment of several
/// lines stays highlighted and every line stands alone.
void ConvertWithGrammar(SourceReader& source, TargetWriter& target, const ScanEnvironment& env);

} // namespace kavro
