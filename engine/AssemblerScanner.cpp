// ConvertAssembler: ";" and "//" comment to the line end, strings in double
// or single quotes, mnemonics from the assembler table.
#include "LineConversion.h"

namespace kavro {
namespace {

// Highlights assembler source: words are classified as numbers, keywords or plain text, and
// separators with a rule open and close comments and strings. The mode kept by the base class
// links these steps, since a comment opens only in normal mode and EndOfLine closes it.
class AssemblerScanner : public ScannerBase {
public:
    using ScannerBase::ScannerBase;

    static constexpr CharClassTable Classes = MakeCharClasses(SeparatorChars, ";/\"'");
    static constexpr std::string_view CommentRuleChars = "";
    static constexpr std::string_view StringRuleChars = "\"'";
    static_assert(Classes['\t'] == ccSeparator && Classes[';'] == ccRule);
    static_assert(Classes['%'] == ccWord && Classes['#'] == ccWord && Classes['@'] == ccSeparator);

    void Separator(char c, char next, char prev) {
        switch (c) {
        case ';':
            if (Mode == smNormal) CommentStart();
            break;
        case '/':
            // A single slash, as in "a / b", opens nothing. In "//" the first slash opens the
            // comment and the second finds the mode already changed.
            if (next == '/' && Mode == smNormal) CommentStart();
            break;
        default: QuoteOfItsKindRule(c, prev); break; // a quote
        }
    }

    WordMarks WordBegin(std::string_view word) {
        if (IsNumberStart(word)) return Marked(hiNumber);
        if (AssemblerKeywordSet.ContainsPadded(word)) return Marked(hiKeyword);
        return Plain();
    }
    void WordEnd(std::string_view) {}

    void EndOfLine() {
        // Only a comment is closed here; this rule leaves an open string alone.
        if (Mode == smComment) CommentEndAtLineEnd();
    }
};

} // namespace

void ConvertAssembler(SourceReader& source, TargetWriter& target, const ScanEnvironment& env) {
    RunLineLoop<AssemblerScanner>(source, target, env);
}

} // namespace kavro
