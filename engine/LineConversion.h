// The line loop and the line conversion that every scanner shares. A scanner is a small class of
// rules (its character classes, separator rules, word rules and end-of-line rule); RunLineLoop
// instantiates the shared machinery for it at compile time, so the hot loop makes no indirect
// calls and copies no strings.
#pragma once

#include "CharClasses.h"
#include "Keywords.h"
#include "Scanners.h"
#include "SourceReader.h"
#include "TargetWriter.h"

#include <cstring>
#include <string_view>

namespace kavro {

enum TScanMode : std::uint8_t { smNormal, smString, smComment };

/// What a word rule writes around the word.
struct WordMarks {
    std::string_view Before;
    std::string_view After;
};

/// State and rule shapes common to all scanners.
class ScannerBase {
public:
    ScannerBase(TargetWriter& out, const MarkupViews& markup) : Out(out), M(markup) {}

    TScanMode Mode = smNormal;
    int SkipCount = 0;

protected:
    void CommentStart() {
        Out.Put(M.Open[hiComment]);
        Mode = smComment;
    }
    void CommentEnd(std::string_view delimiter) {
        Out.Put(delimiter);
        Out.Put(M.Close[hiComment]);
        Mode = smNormal;
        SkipCount = static_cast<int>(delimiter.size());
    }
    void CommentEndAtLineEnd() {
        Out.Put(M.Close[hiComment]);
        Mode = smNormal;
    }
    void StringStart(char quote) {
        Out.Put(quote);
        Out.Put(M.Open[hiString]);
        Mode = smString;
        SkipCount = 1;
    }
    void StringEnd() {
        Out.Put(M.Close[hiString]);
        Mode = smNormal;
    }
    WordMarks Marked(THighlightItem item) const { return {M.Open[item], M.Close[item]}; }

    TargetWriter& Out;
    const MarkupViews& M;
};

namespace detail {

inline std::string_view Entity(char c) {
    switch (c) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    default: return "&gt;";
    }
}

template <class Scanner>
inline CharClass ClassOf(const char* p) {
    return Scanner::Classes[static_cast<unsigned char>(*p)];
}

/// A word in smNormal that runs past the buffer and is longer than any keyword. Its first
/// MaxKeywordLength + 1 characters decide its marks exactly as the whole word would: no keyword
/// and no word that a rule compares with is that long. The word is streamed through.
template <class Scanner>
void StreamLongWord(Scanner& s, SourceReader& in, TargetWriter& out, const char*& p,
                    const char* q) {
    char head[MaxKeywordLength + 1];
    std::memcpy(head, p, sizeof head);
    const std::string_view headWord(head, sizeof head);
    const WordMarks marks = s.WordBegin(headWord);
    out.Put(marks.Before);
    out.Put(p, std::size_t(q - p));
    p = q;
    while (p == in.End() && in.Refill(p)) {
        q = p;
        while (ClassOf<Scanner>(q) == ccWord)
            ++q;
        out.Put(p, std::size_t(q - p));
        p = q;
    }
    out.Put(marks.After);
    s.WordEnd(headWord);
}

/// Converts one line, from `p` to its LF (consumed) or to the end of the source.
template <class Scanner>
void ConvertLine(Scanner& s, SourceReader& in, TargetWriter& out, const char*& p) {
    for (;;) {
        switch (ClassOf<Scanner>(p)) {
        case ccSeparator: {
            if (s.SkipCount > 0) {
                if (--s.SkipCount == 0) out.Put(*p);
                ++p;
                break;
            }
            const char* q = p + 1;
            while (ClassOf<Scanner>(q) == ccSeparator)
                ++q;
            out.Put(p, std::size_t(q - p));
            p = q;
            break;
        }
        case ccEscape:
            // The escape sets SkipCount to 1 whatever it was, so the raw character is not copied.
            out.Put(Entity(*p));
            s.SkipCount = 1;
            ++p;
            break;
        case ccRule: {
            if (s.SkipCount > 0) --s.SkipCount;
            if (p + 1 == in.End()) in.Refill(p);
            // p[1] is the next character of the line, or an LF where the line ends; p[-1] is the
            // previous raw character, or the LF before the line.
            const char c = *p;
            s.Separator(c, p[1], p[-1]);
            if (s.SkipCount == 0) out.Put(c);
            ++p;
            break;
        }
        case ccWord: {
            const char* q = p + 1;
            for (;;) {
                while (ClassOf<Scanner>(q) == ccWord)
                    ++q;
                if (q != in.End() || in.Exhausted()) break;
                if (s.Mode != smNormal) break; // written plain: the rest follows as it comes
                if (std::size_t(q - p) > MaxKeywordLength) {
                    StreamLongWord(s, in, out, p, q);
                    goto next;
                }
                const auto length = q - p;
                in.Refill(p);
                q = p + length;
            }
            {
                const std::string_view word(p, std::size_t(q - p));
                if (s.Mode == smNormal) {
                    const WordMarks marks = s.WordBegin(word);
                    out.Put(marks.Before);
                    out.Put(word);
                    out.Put(marks.After);
                    s.WordEnd(word);
                } else {
                    out.Put(word);
                }
            }
            p = q;
        next:
            break;
        }
        case ccLineEnd:
            if (p != in.End()) {
                ++p;
                return;
            }
            if (!in.Refill(p)) {
                in.LastLineEnded();
                return;
            }
            break;
        }
    }
}

} // namespace detail

/// The line loop of every scanner: the end-of-source test, the cancellation test before every
/// line, the user-interface hook before lines 1, 51, 101 ..., and one output line ending in CR LF
/// for every source line.
template <class Scanner>
void RunLineLoop(SourceReader& in, TargetWriter& out, const ScanEnvironment& env) {
    Scanner s(out, env.Markup);
    const char* p = in.Begin();
    std::size_t LineCount = 0;
    while (!in.AtSourceEnd(p)) {
        if (env.Cancelled()) break;
        if (LineCount % 50 == 0 && env.UserInterfaceHook) env.UserInterfaceHook();
        ++LineCount;
        detail::ConvertLine(s, in, out, p);
        s.EndOfLine();
        out.Put("\r\n", 2);
    }
}

} // namespace kavro
