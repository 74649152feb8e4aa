// ConvertText: parenthesised text in the comment markup, double-quoted text in the string markup,
// numbers; no keywords.
#include "LineConversion.h"

namespace kavro {
namespace {

class TextScanner : public ScannerBase {
public:
    using ScannerBase::ScannerBase;

    static constexpr CharClassTable Classes = MakeCharClasses(SeparatorChars, "()\"");
    static constexpr std::string_view CommentRuleChars = ")";
    static constexpr std::string_view StringRuleChars = "\"";
    static_assert(Classes['('] == ccRule && Classes['\''] == ccSeparator);
    /// The first bytes of the only words written with marks (numbers); every other word and
    /// every separator without a rule passes as it stands.
    static constexpr std::string_view MarkedWordStarts = "$0123456789";

    void Separator(char c, char /*next*/, char /*prev*/) {
        switch (c) {
        case '(':
            if (Mode == smNormal) CommentStart();
            break;
        case ')':
            if (Mode == smComment) CommentEnd(")");
            break;
        default: // the double quote
            if (Mode == smNormal)
                StringStart('"');
            else if (Mode == smString)
                StringEnd();
            break;
        }
    }

    WordMarks WordBegin(std::string_view word) {
        if (IsNumberStart(word)) return Marked(hiNumber);
        return Plain();
    }
    void WordEnd(std::string_view) {}

    /// Parentheses and quotes run on into the next line.
    void EndOfLine() {}
};

} // namespace

void ConvertText(SourceReader& source, TargetWriter& target, const ScanEnvironment& env) {
    RunLineLoop<TextScanner>(source, target, env);
}

} // namespace kavro
