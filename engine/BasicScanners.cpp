// ConvertVisualBasic and ConvertVBScript: comments from a single quote to the line end, strings
// in double quotes, and in Visual Basic the REM statement.
#include "LineConversion.h"

namespace kavro {
namespace {

// Highlights Visual Basic and VBScript with one shared set of quote and line-end rules. The
// derived scanners supply WordBegin, each with its own keyword set, and the Visual Basic one can
// also switch to comment mode there. Whichever way a comment was opened, the shared EndOfLine
// closes it.
class BasicBase : public ScannerBase {
public:
    using ScannerBase::ScannerBase;

    static constexpr CharClassTable Classes = MakeCharClasses(SeparatorChars, "'\"");
    static constexpr std::string_view CommentRuleChars = "";
    static constexpr std::string_view StringRuleChars = "\"";
    static_assert(Classes['&'] == ccEscape && Classes['%'] == ccWord && Classes['#'] == ccWord);

    void Separator(char c, char /*next*/, char /*prev*/) {
        if (c == '\'') {
            // Inside a string, as in "it's", the single quote changes nothing.
            if (Mode == smNormal) CommentStart();
        } else if (Mode == smNormal) {
            // A doubled quote needs no case of its own: in "a""b" the second quote ends one string
            // and the third starts the next.
            StringStart('"');
        } else if (Mode == smString) {
            StringEnd();
        }
    }
    void WordEnd(std::string_view) {}

    void EndOfLine() {
        if (Mode == smComment) CommentEndAtLineEnd();
    }
};

class VisualBasicScanner : public BasicBase {
public:
    using BasicBase::BasicBase;

    WordMarks WordBegin(std::string_view word) {
        if (IsNumberStart(word)) return Marked(hiNumber);
        // Tested before the keywords, because REM must change the mode. The opening markup is
        // returned without a closing one, so the comment runs on past the word until EndOfLine
        // closes it.
        if (EqualsUpperPadded(word, "REM")) {
            Mode = smComment;
            return {M.Open[hiComment], M.None};
        }
        if (VisualBasicKeywordSet.ContainsPadded(word)) return Marked(hiKeyword);
        return Plain();
    }
};

class VBScriptScanner : public BasicBase {
public:
    using BasicBase::BasicBase;

    WordMarks WordBegin(std::string_view word) {
        if (IsNumberStart(word)) return Marked(hiNumber);
        // REM has no branch here, so in VBScript it does not open a comment.
        if (VBScriptKeywordSet.ContainsPadded(word)) return Marked(hiKeyword);
        return Plain();
    }
};

} // namespace

void ConvertVisualBasic(SourceReader& source, TargetWriter& target, const ScanEnvironment& env) {
    RunLineLoop<VisualBasicScanner>(source, target, env);
}

void ConvertVBScript(SourceReader& source, TargetWriter& target, const ScanEnvironment& env) {
    RunLineLoop<VBScriptScanner>(source, target, env);
}

} // namespace kavro
