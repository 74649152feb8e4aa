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

#include <charconv>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#define KAVRO_SSSE3_SEARCH 1
#include <tmmintrin.h>
#else
#define KAVRO_SSSE3_SEARCH 0
#endif

namespace kavro {

enum TScanMode : std::uint8_t { smNormal, smString, smComment };

/// The instructions of the byte searches: SSE2, every x86-64 processor's, or SSSE3's table lookup,
/// chosen when the processor has it.
struct IsaSse2 {};
struct IsaSsse3 {};
struct IsaAvx2 {};

/// What a word rule writes around the word: views into MarkupViews, which pads them. `Any` is
/// false for a word written plain: a constant where the rule decides, so the branch on it merges
/// with the rule's own tests, and nothing is loaded and compared to tell a plain word.
struct WordMarks {
    std::string_view Before;
    std::string_view After;
    bool Any = true;
};

/// State and rule shapes common to all scanners. A scanner adds its character classes
/// (`Classes`), the rule characters that can act inside a comment and inside a string
/// (`CommentRuleChars`, `StringRuleChars`: a run there is copied as it stands up to the next of
/// them), `Separator`, `WordBegin`, `WordEnd` and `EndOfLine`; it may replace `AtSourceEnd`.
class ScannerBase {
public:
    ScannerBase(TargetWriter& out, const MarkupViews& markup) : Out(out), M(markup) {}

    using Isa = IsaSse2; ///< the byte searches' instructions

    TScanMode Mode = smNormal;
    int SkipCount = 0;

    /// Whether the embedded-assembler markup is open at this point; a scanner with such blocks
    /// says so.
    bool AsmMarkupOpen() const { return false; }

    /// After the last line: closes the string or comment still open, so that the page's markup
    /// is balanced.
    void AtSourceEnd() {
        if (Mode == smString) Out.PutPadded(M.Close[hiString]);
        if (Mode == smComment) Out.PutPadded(M.Close[hiComment]);
        Mode = smNormal;
    }

protected:
    void CommentStart() {
        Out.PutPadded(M.Open[hiComment]);
        Mode = smComment;
    }
    void CommentEnd(std::string_view delimiter) {
        Out.Put(delimiter);
        Out.PutPadded(M.Close[hiComment]);
        Mode = smNormal;
        SkipCount = static_cast<int>(delimiter.size());
    }
    void CommentEndAtLineEnd() {
        Out.PutPadded(M.Close[hiComment]);
        Mode = smNormal;
    }
    void StringStart(char quote) {
        Out.Put(quote);
        Out.PutPadded(M.Open[hiString]);
        Mode = smString;
        SkipCount = 1;
    }
    void StringEnd() {
        Out.PutPadded(M.Close[hiString]);
        Mode = smNormal;
    }
    /// A quote `quote` of two string kinds, the previous character `prev` not a backslash: it
    /// opens a string of its kind, or closes the open string of the same kind.
    void QuoteOfItsKindRule(char quote, char prev) {
        if (prev == '\\') return;
        if (Mode == smNormal) {
            StringStart(quote);
            QuoteKind = quote;
        } else if (Mode == smString && QuoteKind == quote) {
            StringEnd();
        }
    }
    WordMarks Marked(THighlightItem item) const { return {M.Open[item], M.Close[item]}; }
    WordMarks Plain() const { return {M.None, M.None, false}; }

    TargetWriter& Out;
    const MarkupViews& M;
    char QuoteKind = '"'; ///< the quote that opened the current string, where two kinds exist
};

namespace detail {

/// The three entities, each padded for TargetWriter::PutPadded.
struct PaddedEntities {
    char Amp[2 * TargetWriter::FixedMove] = "&amp;";
    char Lt[2 * TargetWriter::FixedMove] = "&lt;";
    char Gt[2 * TargetWriter::FixedMove] = "&gt;";
};
inline constexpr PaddedEntities Entities{};

inline std::string_view Entity(char c) {
    switch (c) {
    case '&': return {Entities.Amp, 5};
    case '<': return {Entities.Lt, 4};
    default: return {Entities.Gt, 4};
    }
}

template <class Scanner>
inline CharClass ClassOf(const char* p) {
    return Scanner::Classes[static_cast<unsigned char>(*p)];
}

static_assert(ccWord == 0 && ccSeparator == 1, "runs test `<= ccSeparator`");

/// Where a word ends: any byte that is not a word character (a separator or the LF).
struct WordEnd {
    constexpr bool operator()(CharClass c) const { return c != ccWord; }
};
/// Where a run copied as it stands inside a string or comment ends: an escape, a rule, the LF.
struct VerbatimEnd {
    constexpr bool operator()(CharClass c) const { return c > ccSeparator; }
};
/// Where a run of separators without rules ends.
struct SeparatorRunEnd {
    constexpr bool operator()(CharClass c) const { return c != ccSeparator; }
};

/// The classes that end a run copied as it stands inside a comment or a string of Scanner.
template <class Scanner>
struct InComment {
    using Isa = typename Scanner::Isa;
    static constexpr CharClassTable Classes = MakeCharClasses("", Scanner::CommentRuleChars);
};
template <class Scanner>
struct InString {
    using Isa = typename Scanner::Isa;
    static constexpr CharClassTable Classes = MakeCharClasses("", Scanner::StringRuleChars);
};

/// A range of byte values, Lo to Hi.
struct ByteRange {
    unsigned char Lo;
    unsigned char Hi;
};

/// The number of ranges of consecutive bytes whose class `in` accepts.
template <class In>
constexpr std::size_t CountRanges(const CharClassTable& table, In in) {
    std::size_t count = 0;
    for (std::size_t b = 0; b < 256; ++b)
        if (in(table[b]) && (b == 0 || !in(table[b - 1]))) ++count;
    return count;
}

template <std::size_t N, class In>
constexpr std::array<ByteRange, N> MakeRanges(const CharClassTable& table, In in) {
    std::array<ByteRange, N> ranges{};
    std::size_t n = 0;
    for (std::size_t b = 0; b < 256; ++b) {
        if (!in(table[b])) continue;
        if (b == 0 || !in(table[b - 1])) ranges[n++].Lo = static_cast<unsigned char>(b);
        ranges[n - 1].Hi = static_cast<unsigned char>(b);
    }
    for (const ByteRange& r : ranges)
        if (r.Hi - r.Lo >= 0xFF) throw "a range of all 256 bytes"; // InRanges cannot test it
    return ranges;
}

/// A set of bytes as two 16-entry tables for a lookup by nibbles: byte b is in the set exactly when
/// Lo[b & 15] & Hi[b >> 4] is not 0. The high nibbles whose bytes in the set have the same low
/// nibbles form one group with a bit of its own; that needs at most 8 groups (Exact).
struct NibbleTables {
    std::array<unsigned char, 16> Lo{};
    std::array<unsigned char, 16> Hi{};
    bool Exact = true;
};

template <class In>
constexpr NibbleTables MakeNibbleTables(const CharClassTable& table, In in) {
    NibbleTables t;
    std::array<unsigned, 16> group{}; // the low nibbles of each group
    unsigned groups = 0;
    for (unsigned hi = 0; hi < 16; ++hi) {
        unsigned lows = 0;
        for (unsigned lo = 0; lo < 16; ++lo)
            if (in(table[hi * 16 + lo])) lows |= 1U << lo;
        if (lows == 0) continue;
        unsigned g = 0;
        while (g < groups && group[g] != lows)
            ++g;
        if (g == groups) {
            if (groups == 8) {
                t.Exact = false;
                return t;
            }
            group[groups++] = lows;
        }
        t.Hi[hi] = static_cast<unsigned char>(t.Hi[hi] | (1U << g));
        for (unsigned lo = 0; lo < 16; ++lo)
            if ((lows >> lo) & 1U) t.Lo[lo] = static_cast<unsigned char>(t.Lo[lo] | (1U << g));
    }
    return t;
}

/// The bytes that stop a search as ranges, or, when they make fewer ranges, the bytes that let it
/// go on (Inverted); and as nibble tables.
template <class Scanner, class Stop>
struct StopSet {
    struct GoOn {
        constexpr bool operator()(CharClass c) const { return !Stop{}(c); }
    };
    static constexpr bool Inverted =
        CountRanges(Scanner::Classes, GoOn{}) < CountRanges(Scanner::Classes, Stop{});
    static constexpr std::size_t Count =
        Inverted ? CountRanges(Scanner::Classes, GoOn{}) : CountRanges(Scanner::Classes, Stop{});
    static constexpr std::array<ByteRange, Count> Ranges = [] {
        if constexpr (Inverted)
            return MakeRanges<Count>(Scanner::Classes, GoOn{});
        else
            return MakeRanges<Count>(Scanner::Classes, Stop{});
    }();
    static constexpr NibbleTables Nibbles = MakeNibbleTables(Scanner::Classes, Stop{});
};

#if defined(__SSE2__)
/// 0xFF in every lane of x that lies in one of the ranges.
template <std::size_t N, std::size_t... I>
inline __m128i InRanges(__m128i x, const std::array<ByteRange, N>& ranges,
                        std::index_sequence<I...>) {
    const auto one = [x](const ByteRange& r) {
        if (r.Lo == r.Hi) return _mm_cmpeq_epi8(x, _mm_set1_epi8(static_cast<char>(r.Lo)));
        // x - Lo, taken unsigned, is at most Hi - Lo: shifted by 0x80, one signed comparison.
        const __m128i d = _mm_sub_epi8(x, _mm_set1_epi8(static_cast<char>(r.Lo + 0x80)));
        return _mm_cmplt_epi8(d, _mm_set1_epi8(static_cast<char>(r.Hi - r.Lo - 0x7F)));
    };
    __m128i any = _mm_setzero_si128();
    ((any = _mm_or_si128(any, one(ranges[I]))), ...);
    return any;
}

/// The lanes of x whose bytes stop a search of the stop set Set, as a 16-bit mask.
template <class Set>
inline unsigned StopBits(__m128i x) {
    const auto bits = static_cast<unsigned>(
        _mm_movemask_epi8(InRanges(x, Set::Ranges, std::make_index_sequence<Set::Count>{})));
    return Set::Inverted ? ~bits & 0xFFFFU : bits;
}
#endif

/// The first byte from `q` on that `Stop` accepts, 16 bytes at a time: no branch per byte, so a
/// run's end costs no misprediction. The reader's LF mark at End() stops every search, and its
/// buffer is padded so that reading 16 bytes from any position up to End() stays inside it.
template <class Scanner, class Stop>
inline const char* FindStop(const char* q, IsaSse2) {
#if defined(__SSE2__)
    for (;; q += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
        const unsigned bits = StopBits<StopSet<Scanner, Stop>>(x);
        if (bits != 0) return q + __builtin_ctz(bits);
    }
#else
    while (!Stop{}(ClassOf<Scanner>(q)))
        ++q;
    return q;
#endif
}

#if KAVRO_SSSE3_SEARCH
/// The same search classifying 16 bytes by two table lookups (PSHUFB), whatever the set. Compiled
/// twice: for SSSE3, and with the three-operand AVX forms of the same instructions.
#define KAVRO_NIBBLE_SEARCH(FEATURES, ISA)                                                         \
    template <class Scanner, class Stop>                                                           \
    [[gnu::target(FEATURES)]] inline const char* FindStop(const char* q, ISA) {                    \
        using Set = StopSet<Scanner, Stop>;                                                        \
        if constexpr (!Set::Nibbles.Exact) {                                                       \
            return FindStop<Scanner, Stop>(q, IsaSse2{});                                          \
        } else {                                                                                   \
            const __m128i lo =                                                                     \
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(Set::Nibbles.Lo.data()));         \
            const __m128i hi =                                                                     \
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(Set::Nibbles.Hi.data()));         \
            const __m128i low4 = _mm_set1_epi8(0x0F);                                              \
            for (;; q += 16) {                                                                     \
                const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));            \
                const __m128i l = _mm_shuffle_epi8(lo, _mm_and_si128(x, low4));                    \
                const __m128i h = _mm_shuffle_epi8(hi, _mm_and_si128(_mm_srli_epi16(x, 4), low4)); \
                const __m128i none = _mm_cmpeq_epi8(_mm_and_si128(l, h), _mm_setzero_si128());     \
                const auto bits = ~static_cast<unsigned>(_mm_movemask_epi8(none)) & 0xFFFFU;       \
                if (bits != 0) return q + __builtin_ctz(bits);                                     \
            }                                                                                      \
        }                                                                                          \
    }
KAVRO_NIBBLE_SEARCH("ssse3", IsaSsse3)
KAVRO_NIBBLE_SEARCH("avx2,bmi", IsaAvx2)
#undef KAVRO_NIBBLE_SEARCH
#endif

template <class Scanner, class Stop>
inline const char* FindStop(const char* q) {
    return FindStop<Scanner, Stop>(q, typename Scanner::Isa{});
}

/// The reader's Refill and AtSourceEnd on a copy of the position: the scan's own position never
/// has its address taken, so the compiler keeps it in a register instead of reloading it after
/// every byte written (a char store may change any object whose address is known elsewhere).
inline bool Refill(SourceReader& in, const char*& p) {
    const char* q = p;
    const bool more = in.Refill(q);
    p = q;
    return more;
}
inline bool AtSourceEnd(SourceReader& in, const char*& p) {
    const char* q = p;
    const bool end = in.AtSourceEnd(q);
    p = q;
    return end;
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
    while (p == in.End() && Refill(in, p)) {
        q = FindStop<Scanner, WordEnd>(p);
        out.Put(p, std::size_t(q - p));
        p = q;
    }
    out.Put(marks.After);
    s.WordEnd(headWord);
}

/// A word from `p` on; in smNormal it goes through the scanner's word rules.
template <class Scanner>
inline void ConvertWord(Scanner& s, SourceReader& in, TargetWriter& out, const char*& p) {
    const char* q = FindStop<Scanner, WordEnd>(p + 1);
    while (q == in.End() && !in.Exhausted()) {
        // The word may go on in the next chunk.
        if (s.Mode != smNormal) break; // written plain: the rest follows as it comes
        if (std::size_t(q - p) > MaxKeywordLength) {
            StreamLongWord(s, in, out, p, q);
            return;
        }
        const auto length = q - p;
        Refill(in, p);
        q = FindStop<Scanner, WordEnd>(p + length);
    }
    const std::string_view word(p, std::size_t(q - p));
    p = q;
    if (s.Mode == smNormal) {
        const WordMarks marks = s.WordBegin(word);
        if (!marks.Any)
            out.PutPadded(word.data(), word.size());
        else
            out.PutMarked(marks.Before, word.data(), word.size(), marks.After);
        s.WordEnd(word);
    } else {
        out.PutPadded(word.data(), word.size());
    }
}

/// The first bytes of a number, "$" and the digits, as a stop set.
struct NumberStarts {
    static constexpr std::array<ByteRange, 2> Ranges{{{'$', '$'}, {'0', '9'}}};
    static constexpr std::size_t Count = Ranges.size();
    static constexpr bool Inverted = false;
};

/// Where a plain run ends, for a scanner whose words are all written as they stand but those that
/// begin with one of its `MarkedWordStarts` (and that has no word rule besides): the first escape,
/// rule byte or LF from `p` on, or the first such word's start, 16 bytes at a time. A run that
/// reaches `end`, the end of the buffer, stops before the word it may cut, which then goes
/// through the word conversion (that reads on into the next chunk).
template <class Scanner>
const char* PlainRunEnd(const char* p, const char* end) {
#if defined(__SSE2__)
    static_assert(Scanner::MarkedWordStarts == std::string_view("$0123456789"));
    const char* q = p;
    for (;; q += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
        const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q - 1));
        // A number starts where the byte before it belongs to no word.
        const unsigned bits =
            StopBits<StopSet<Scanner, VerbatimEnd>>(x) |
            (StopBits<NumberStarts>(x) & StopBits<StopSet<Scanner, WordEnd>>(before));
        if (bits != 0) {
            q += __builtin_ctz(bits);
            break;
        }
    }
#else
    const char* q = p;
    for (;; ++q) {
        const CharClass c = ClassOf<Scanner>(q);
        if (c > ccSeparator) break;
        if (Scanner::MarkedWordStarts.find(*q) != std::string_view::npos &&
            ClassOf<Scanner>(q - 1) != ccWord)
            break;
    }
#endif
    if (q == end)
        while (q != p && ClassOf<Scanner>(q - 1) == ccWord)
            --q;
    return q;
}

template <class Scanner>
concept HasPlainRuns = requires {
    Scanner::MarkedWordStarts;
};

/// Converts one line, from `p` to its LF (consumed) or to the end of the source.
template <class Scanner>
void ConvertLine(Scanner& s, SourceReader& in, TargetWriter& out, const char*& p) {
    for (;;) {
        if constexpr (HasPlainRuns<Scanner>) {
            // Words and separators that no rule concerns, copied as they stand.
            if (s.Mode == smNormal && s.SkipCount == 0) {
                const char* q = PlainRunEnd<Scanner>(p, in.End());
                out.Put(p, std::size_t(q - p));
                p = q;
            }
        }
        const CharClass kind = ClassOf<Scanner>(p);
        if (s.Mode != smNormal && s.SkipCount == 0 && kind <= ccSeparator) {
            // Inside a string or comment, words and separators without a rule in this mode are
            // copied as they stand while nothing is to be skipped: copy the whole run up to the
            // next byte that a rule of the mode, an escape or the line end concerns.
            const char* q = s.Mode == smComment ? FindStop<InComment<Scanner>, VerbatimEnd>(p + 1)
                                                : FindStop<InString<Scanner>, VerbatimEnd>(p + 1);
            out.PutPadded(p, std::size_t(q - p));
            p = q;
        } else if (kind == ccWord) {
            ConvertWord(s, in, out, p);
        } else if (kind == ccSeparator) {
            if (s.SkipCount > 0) {
                if (--s.SkipCount == 0) out.Put(*p);
                ++p;
            } else {
                // Most runs are one space: look further only when the next byte separates too.
                const char* q = p + 1;
                if (ClassOf<Scanner>(q) == ccSeparator)
                    q = FindStop<Scanner, SeparatorRunEnd>(q + 1);
                out.PutPadded(p, std::size_t(q - p));
                p = q;
            }
        } else if (kind == ccEscape) {
            // The escape sets SkipCount to 1 whatever it was, so the raw character is not copied.
            out.PutPadded(Entity(*p));
            s.SkipCount = 1;
            ++p;
        } else if (kind == ccRule) {
            if (s.SkipCount > 0) --s.SkipCount;
            if (p + 1 == in.End()) Refill(in, p);
            // p[1] is the next character of the line, or an LF where the line ends; p[-1] is the
            // previous raw character, or the LF before the line.
            const char c = *p;
            s.Separator(c, p[1], p[-1]);
            if (s.SkipCount == 0) out.Put(c);
            ++p;
        } else if (p != in.End()) { // the LF
            ++p;
            return;
        } else if (!Refill(in, p)) { // the end of the source
            in.LastLineEnded();
            return;
        }
    }
}

} // namespace detail

namespace detail {

/// The number of line `n` in its markup, as every scanner writes it at the start of a line.
inline void PutLineNumberMarkup(TargetWriter& out, const ScanEnvironment& env, std::uint64_t n) {
    char digits[48]; // room for the fixed-size moves of a short copy
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    const auto size = static_cast<std::size_t>(end - digits);
    out.Put(env.LineNumberOpen);
    out.Put(digits, size);
    out.Put(env.LineNumberMiddle);
    for (std::size_t i = size; i < LineNumberWidth; ++i)
        out.Put(' ');
    out.Put(digits, size);
    out.Put(' ');
    out.Put(env.LineNumberClose);
}

/// The number of line `n` at the start of its line. The markup of a string, a comment or an
/// assembler block that runs on from the line before is closed around it and opened again, so the
/// number takes the normal text's markup alone.
template <class Scanner>
void PutLineNumber(const Scanner& s, TargetWriter& out, const ScanEnvironment& env,
                   std::uint64_t n) {
    const bool inString = s.Mode == smString, inComment = s.Mode == smComment;
    const bool inAsm = s.AsmMarkupOpen();
    const MarkupViews& m = env.Markup;
    if (inString) out.PutPadded(m.Close[hiString]);
    if (inComment) out.PutPadded(m.Close[hiComment]);
    if (inAsm) out.PutPadded(m.Close[hiAssembler]);
    PutLineNumberMarkup(out, env, n);
    if (inAsm) out.PutPadded(m.Open[hiAssembler]);
    if (inComment) out.PutPadded(m.Open[hiComment]);
    if (inString) out.PutPadded(m.Open[hiString]);
}

/// The line loop of every scanner: the end-of-source test, the cancellation test before every
/// line, the line's number where the page has them, and one output line ending in CR LF for every
/// source line. At the end of the source, the markup still open is closed at the start of the
/// line that follows (the page's closing line).
template <class Scanner>
void LineLoop(SourceReader& in, TargetWriter& out, const ScanEnvironment& env) {
    Scanner s(out, env.Markup);
    const char* p = in.Begin();
    const bool numbered = !env.LineNumberOpen.empty();
    std::uint64_t line = 0;
    while (!AtSourceEnd(in, p)) {
        if (env.Cancelled()) return;
        if (numbered) PutLineNumber(s, out, env, ++line);
        ConvertLine(s, in, out, p);
        s.EndOfLine();
        out.Put("\r\n", 2);
    }
    s.AtSourceEnd();
}

/// A scanner whose searches use the instructions of Isa.
template <class Scanner, class IsaUsed>
class WithIsa : public Scanner {
public:
    using Scanner::Scanner;
    using Isa = IsaUsed;
};

#if KAVRO_SSSE3_SEARCH
/// The line loop compiled for SSSE3 as a whole, the searches inlined.
template <class Scanner>
[[gnu::target("ssse3"), gnu::flatten]] void LineLoopSsse3(SourceReader& in, TargetWriter& out,
                                                          const ScanEnvironment& env) {
    LineLoop<WithIsa<Scanner, IsaSsse3>>(in, out, env);
}
/// The same for AVX2: the three-operand forms of the same instructions need fewer moves.
template <class Scanner>
[[gnu::target("avx2,bmi"), gnu::flatten]] void LineLoopAvx2(SourceReader& in, TargetWriter& out,
                                                            const ScanEnvironment& env) {
    LineLoop<WithIsa<Scanner, IsaAvx2>>(in, out, env);
}
#endif

} // namespace detail

/// Runs the line loop of Scanner with the best byte searches of this processor.
template <class Scanner>
void RunLineLoop(SourceReader& in, TargetWriter& out, const ScanEnvironment& env) {
#if KAVRO_SSSE3_SEARCH
    switch (ScannerByteSearch()) {
    case ByteSearch::Avx2: detail::LineLoopAvx2<Scanner>(in, out, env); return;
    case ByteSearch::Ssse3: detail::LineLoopSsse3<Scanner>(in, out, env); return;
    case ByteSearch::Sse2: break;
    }
#endif
    detail::LineLoop<Scanner>(in, out, env);
}

} // namespace kavro
