// ConvertCpp, ConvertJava and ConvertJavaScript: block and line comments, strings whose quote is
// not preceded by a backslash, and in C++ asm blocks delimited by counted braces.
#include "LineConversion.h"

namespace kavro {
namespace {

/// The comment and string rules that the three scanners share.
class CFamilyBase : public ScannerBase {
public:
    using ScannerBase::ScannerBase;

    void EndOfLine() {
        if (Mode == smComment && Kind == ckLine) CommentEndAtLineEnd();
    }

protected:
    /// "/*" and "//" open a comment, "*/" closes a block comment. False: c is no such character.
    bool CommentRule(char c, char next) {
        if (c == '/') {
            if (Mode == smNormal) {
                if (next == '*') {
                    Kind = ckBlock;
                    CommentStart();
                } else if (next == '/') {
                    Kind = ckLine;
                    CommentStart();
                }
            }
            return true;
        }
        if (c == '*') {
            if (next == '/' && Mode == smComment && Kind == ckBlock) CommentEnd("*/");
            return true;
        }
        return false;
    }

    /// A double quote not preceded by a backslash opens or closes a string.
    void DoubleQuoteRule(char prev) {
        if (prev == '\\') return;
        if (Mode == smNormal)
            StringStart('"');
        else if (Mode == smString)
            StringEnd();
    }

    enum CommentKind : std::uint8_t { ckBlock, ckLine };
    CommentKind Kind = ckBlock;
};

class CppScanner : public CFamilyBase {
public:
    using CFamilyBase::CFamilyBase;

    static constexpr CharClassTable Classes = MakeCharClasses(SeparatorChars, "/*\"{}");
    static constexpr std::string_view CommentRuleChars = "*";
    static constexpr std::string_view StringRuleChars = "\"";
    static_assert(Classes['"'] == ccRule && Classes['\''] == ccSeparator && Classes['#'] == ccWord);

    void Separator(char c, char next, char prev) {
        if (CommentRule(c, next)) return;
        switch (c) {
        case '"': DoubleQuoteRule(prev); break;
        case '{':
            if (Mode == smNormal && InAsm) {
                if (AsmDepth == 0) {
                    Out.Put('{');
                    Out.PutPadded(M.Open[hiAssembler]);
                    SkipCount = 1;
                }
                ++AsmDepth;
            }
            break;
        case '}':
            if (Mode == smNormal && InAsm) {
                if (AsmDepth <= 1) {
                    // Before any "{" the assembler markup has not been opened.
                    if (AsmDepth == 1) Out.PutPadded(M.Close[hiAssembler]);
                    InAsm = false;
                    AsmDepth = 0;
                } else {
                    --AsmDepth;
                }
            }
            break;
        default: break;
        }
    }

    WordMarks WordBegin(std::string_view word) {
        KeywordSeen = false;
        if (IsNumberStart(word)) return Marked(hiNumber);
        if (!InAsm && (word.front() == '#' || CppKeywordSet.ContainsPadded(word))) {
            KeywordSeen = true;
            return Marked(hiKeyword);
        }
        return Plain();
    }

    void WordEnd(std::string_view word) {
        // Inside a block the word asm neither opens another one nor forgets the braces counted.
        // It is a keyword outside one, so only a keyword needs the comparison.
        if (KeywordSeen && EqualsUpperPadded(word, "ASM")) {
            InAsm = true;
            AsmDepth = 0;
        }
    }

    /// The assembler markup is open once its first "{" is met.
    bool AsmMarkupOpen() const { return InAsm && AsmDepth > 0; }

    /// A string or comment opens inside the assembler markup, never around it.
    void AtSourceEnd() {
        CFamilyBase::AtSourceEnd();
        if (InAsm && AsmDepth > 0) Out.PutPadded(M.Close[hiAssembler]);
        InAsm = false;
        AsmDepth = 0;
    }

private:
    bool InAsm = false;
    bool KeywordSeen = false; ///< the word in work is a keyword
    int AsmDepth = 0;
};

class JavaScanner : public CFamilyBase {
public:
    using CFamilyBase::CFamilyBase;

    static constexpr CharClassTable Classes = MakeCharClasses(SeparatorChars, "/*\"");
    static constexpr std::string_view CommentRuleChars = "*";
    static constexpr std::string_view StringRuleChars = "\"";
    static_assert(Classes['{'] == ccSeparator && Classes['\''] == ccSeparator);

    void Separator(char c, char next, char prev) {
        if (!CommentRule(c, next)) DoubleQuoteRule(prev);
    }

    WordMarks WordBegin(std::string_view word) {
        if (IsNumberStart(word)) return Marked(hiNumber);
        if (JavaKeywordSet.ContainsPadded(word)) return Marked(hiKeyword);
        return Plain();
    }
    void WordEnd(std::string_view) {}
};

class JavaScriptScanner : public CFamilyBase {
public:
    using CFamilyBase::CFamilyBase;

    static constexpr CharClassTable Classes = MakeCharClasses(SeparatorChars, "/*\"'");
    static constexpr std::string_view CommentRuleChars = "*";
    static constexpr std::string_view StringRuleChars = "\"'";
    static_assert(Classes['\''] == ccRule && Classes['{'] == ccSeparator);

    void Separator(char c, char next, char prev) {
        // c is one of the two quotes.
        if (!CommentRule(c, next)) QuoteOfItsKindRule(c, prev);
    }

    WordMarks WordBegin(std::string_view word) {
        if (IsNumberStart(word)) return Marked(hiNumber);
        if (JavaScriptKeywordSet.ContainsPadded(word)) return Marked(hiKeyword);
        return Plain();
    }
    void WordEnd(std::string_view) {}
};

} // namespace

void ConvertCpp(SourceReader& source, TargetWriter& target, const ScanEnvironment& env) {
    RunLineLoop<CppScanner>(source, target, env);
}

void ConvertJava(SourceReader& source, TargetWriter& target, const ScanEnvironment& env) {
    RunLineLoop<JavaScanner>(source, target, env);
}

void ConvertJavaScript(SourceReader& source, TargetWriter& target, const ScanEnvironment& env) {
    RunLineLoop<JavaScriptScanner>(source, target, env);
}

} // namespace kavro
