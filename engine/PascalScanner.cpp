// ConvertPascal: brace, paren-star and line comments, single-quoted strings, "#" character codes,
// and asm ... end blocks in the embedded-assembler markup.
#include "LineConversion.h"

namespace kavro {
namespace {

class PascalScanner : public ScannerBase {
public:
    using ScannerBase::ScannerBase;

    static constexpr CharClassTable Classes = MakeCharClasses(SeparatorChars, "{}(*/'");
    static constexpr std::string_view CommentRuleChars = "}*";
    static constexpr std::string_view StringRuleChars = "'";
    static_assert(Classes['{'] == ccRule && Classes['\''] == ccRule && Classes[')'] == ccSeparator);
    static_assert(Classes['#'] == ccWord && Classes['\t'] == ccSeparator);

    void Separator(char c, char next, char /*prev*/) {
        switch (c) {
        case '{':
            if (Mode == smNormal) {
                Kind = ckBrace;
                CommentStart();
            }
            break;
        case '}':
            if (Mode == smComment && Kind == ckBrace) CommentEnd("}");
            break;
        case '(':
            if (next == '*' && Mode == smNormal) {
                Kind = ckParenStar;
                CommentStart();
            }
            break;
        case '*':
            if (next == ')' && Mode == smComment && Kind == ckParenStar) CommentEnd("*)");
            break;
        case '/':
            if (next == '/' && Mode == smNormal) {
                Kind = ckLine;
                CommentStart();
            }
            break;
        case '\'':
            if (Mode == smNormal)
                StringStart('\'');
            else if (Mode == smString)
                StringEnd();
            break;
        default: break;
        }
    }

    WordMarks WordBegin(std::string_view word) {
        if (InAsm && EqualsUpperPadded(word, "END")) {
            Out.PutPadded(M.Close[hiAssembler]);
            InAsm = false;
        }
        KeywordSeen = false;
        if (word.front() == '#') return Marked(hiString);
        if (IsNumberStart(word)) return Marked(hiNumber);
        if (!InAsm && PascalKeywordSet.ContainsPadded(word)) {
            KeywordSeen = true;
            return Marked(hiKeyword);
        }
        return Plain();
    }

    void WordEnd(std::string_view word) {
        // Inside a block the word asm opens nothing more. It is a keyword outside one, so only a
        // keyword needs the comparison.
        if (KeywordSeen && EqualsUpperPadded(word, "ASM")) {
            Out.PutPadded(M.Open[hiAssembler]);
            InAsm = true;
        }
    }

    void EndOfLine() {
        if (Mode == smComment && Kind == ckLine) CommentEndAtLineEnd();
    }

    bool AsmMarkupOpen() const { return InAsm; }

    /// A string or comment opens inside an assembler block, never around one.
    void AtSourceEnd() {
        ScannerBase::AtSourceEnd();
        if (InAsm) Out.PutPadded(M.Close[hiAssembler]);
        InAsm = false;
    }

private:
    enum CommentKind : std::uint8_t { ckBrace, ckParenStar, ckLine };
    CommentKind Kind = ckBrace;
    bool InAsm = false;
    bool KeywordSeen = false; ///< the word in work is a keyword
};

} // namespace

void ConvertPascal(SourceReader& source, TargetWriter& target, const ScanEnvironment& env) {
    RunLineLoop<PascalScanner>(source, target, env);
}

} // namespace kavro
