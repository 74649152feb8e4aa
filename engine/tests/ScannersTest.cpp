// The eight scanners on single lines and short sources, each case converted whole and again with
// a buffer boundary at every position. Markup is the token dump of ScanSupport.h; each expected
// text holds one LF per output line (written CR LF).
#include "ScanSupport.h"

#include "engine/CharClasses.h"

#include <gtest/gtest.h>

#include <optional>
#include <span>

namespace kavro::test {
namespace {

// One conversion to check. Both texts are built from string literals, so neither can hold a NUL
// byte: a literal would stop there.
struct Case {
    std::string Source;
    // The last output line gets its LF whether or not the source ends in one, so "a" expects "a\n"
    // and "\n" expects just "\n", while an empty source expects nothing at all. Markup still open
    // at the end of the source stands after that last LF.
    std::string Expected;
};

// Runs every case through every feed. Scan builds a new reader, writer and page for each run, so
// no case depends on an earlier one, and a mismatch is recorded without stopping the rest.
void ExpectScans(TSourceLanguage language, std::span<const Case> cases) {
    for (const Case& c : cases) {
        for (const Feed& feed : Feeds) {
            SCOPED_TRACE(testing::Message()
                         << "source: " << c.Source << "  read size " << feed.ReadSize);
            // Only the expectation goes through CrLf. The source is fed with bare LFs, so the CRs
            // in the page have to come from the conversion.
            EXPECT_EQ(Scan(language, c.Source, feed), CrLf(c.Expected));
        }
    }
}

// Digits stand around the bytes under test because plain words carry no markup and would not show
// a split: "1+2" gives two number elements, "1|2" only one. The first character settles the
// category, which makes "9abc" a number. Literals are cut after a hex escape where the next
// character is a digit, since "\xFF2" would be read as one longer escape.
TEST(SharedLineConversion, SeparatorsEscapesAndWords) {
    const Case cases[] = {
        {"a+b a|b a%b a\\b", "a+b a|b a%b a\\b\n"},
        {"1+2 1|2 1%2 1\\2 1^2 1`2 1~2", "[#]1[/#]+[#]2[/#] [#]1|2[/#] [#]1%2[/#] [#]1\\2[/#] "
                                         "[#]1^2[/#] [#]1`2[/#] [#]1~2[/#]\n"},
        {"&&", "&amp;&amp;\n"},
        {"a<b>c&d", "a&lt;b&gt;c&amp;d\n"},
        {"3.14 $ 9abc", "[#]3[/#].[#]14[/#] [#]$[/#] [#]9abc[/#]\n"},
        {"1\xE8\x9A\xFF"
         "2 \x80",
         "[#]1\xE8\x9A\xFF"
         "2[/#] \x80\n"},
        {"1\x1A"
         "2",
         "[#]1\x1A"
         "2[/#]\n"},
        {"", ""},
        {"\n", "\n"},
        {"a\n\nb", "a\n\nb\n"},
        {"  \t1", "  \t[#]1[/#]\n"},
        {"1\t2\t", "[#]1[/#]\t[#]2[/#]\t\n"},
    };
    ExpectScans(slText, cases);
}

TEST(SharedLineConversion, EverySeparatorSplitsAndNothingElseDoes) {
    // "1", the byte, "1": a number word followed by more when the byte separates, else one word.
    for (const TSourceLanguage language : {slJava, slAssembler, slPascal, slText}) {
        // The counter is an int because a char could not reach 256 and the loop would not end.
        for (int b = 0; b < 256; ++b) {
            const char c = static_cast<char>(b);
            // An LF would end the line instead of standing inside it, so line-end bytes are left
            // out.
            if (c == '\n' || c == '\r') continue;
            // The braced list makes a string of exactly three characters, including when the
            // middle one is NUL.
            const std::string source{'1', c, '1'};
            const std::string page = Scan(language, source);
            // Looking only at the first number keeps the check the same for a separator that also
            // opens something. In assembler "1;1" starts a comment at the semicolon, yet the page
            // still begins with a closed number element.
            const bool split = page.starts_with("[#]1[/#]");
            EXPECT_EQ(split, SeparatorChars.find(c) != std::string_view::npos)
                << "byte " << b << " in language " << language;
        }
    }
}

TEST(SharedLineConversion, LongWordsStreamWithTheCategoryOfTheirFirstCharacter) {
    // Far longer than the 64-byte chunks of the small feeds, so such a word cannot be in the
    // buffer whole and its opening tag has to be chosen before its end is seen.
    const std::string digits(5000, '7');
    const std::string letters(5000, 'q');
    const std::string asmLetters = "asm" + std::string(40, 'x'); // starts like "asm", is no "asm"
    const Case pascalCases[] = {
        {"x " + digits + " y", "x [#]" + digits + "[/#] y\n"},
        {"#" + digits, "[S]#" + digits + "[/S]\n"},
        {letters + " begin", letters + " [K]begin[/K]\n"},
        {asmLetters + " begin", asmLetters + " [K]begin[/K]\n"},
        {"'" + letters + "'", "'[S]" + letters + "[/S]'\n"},
    };
    // "#" gives a string word in Pascal and a keyword in C++, so the same long word is tried in
    // both languages.
    ExpectScans(slPascal, pascalCases);
    const Case cppCases[] = {
        {"#" + letters + " int", "[K]#" + letters + "[/K] [K]int[/K]\n"},
        {"asm #" + letters, "[K]asm[/K] #" + letters + "\n"},
        // Exactly as long as the longest keyword, and one longer.
        {"reinterpret_cast reinterpret_casts", "[K]reinterpret_cast[/K] reinterpret_casts\n"},
    };
    // The longest keyword has 16 characters, so at 17 a word must be recognised as plain even
    // though its first 16 match.
    ExpectScans(slCpp, cppCases);
}

TEST(SharedLineConversion, PiecesOfEveryLengthAreWrittenWhole) {
    // Words, separator runs, strings and comments of 1 to 70 characters, against markup shorter
    // and longer than the pieces copied in one move.
    const std::string longOpen(45, 'o');
    const std::string longClose(38, 'c');
    // Entries go by position, in the category order of DumpMarkup. With the final letter an
    // opening tag has 46 characters and a closing one 39, so pieces of 1 to 70 characters run from
    // well below both to well above them.
    const std::array<TMarkupPair, HighlightItemCount> longMarkup{{
        {"", ""},
        {longOpen + "K", longClose + "K"},
        {longOpen + "C", longClose + "C"},
        {longOpen + "S", longClose + "S"},
        {longOpen + "#", longClose + "#"},
        {longOpen + "A", longClose + "A"},
    }};
    ScanEnvironment env;
    env.Markup = MarkupViews(longMarkup);
    for (std::size_t n = 1; n <= 70; ++n) {
        const std::string word(n, 'w'), digits(n, '7'), spaces(n, ' ');
        const std::string source = word + spaces + digits + " \"" + word + "\" (* " + word +
                                   " *) " + "begin" + spaces + "!";
        // Double quotes mean nothing in Pascal, so the quoted word stays plain and only the
        // number, the comment and the keyword carry markup. For a length of 2 the line is: ww, two
        // spaces, [#]77[/#], "ww", [C](* ww *)[/C], [K]begin[/K], two spaces and "!".
        const std::string page = CrLf(word + spaces + "[#]" + digits + "[/#] \"" + word +
                                      "\" [C](* " + word + " *)[/C] [K]begin[/K]" + spaces + "!\n");
        for (const Feed& feed : Feeds) {
            SCOPED_TRACE(testing::Message() << "length " << n << ", read size " << feed.ReadSize);
            EXPECT_EQ(Scan(slPascal, source, feed), page);
            std::string withLongMarkup = page;
            // Derives the second expectation from the first by swapping each short tag for its
            // long one. String and assembler tags are not in the list because this page has none.
            // The search resumes behind the inserted text, so nothing is replaced twice.
            for (const auto& [from, to] :
                 {std::pair{"[#]", longOpen + "#"}, std::pair{"[/#]", longClose + "#"},
                  std::pair{"[C]", longOpen + "C"}, std::pair{"[/C]", longClose + "C"},
                  std::pair{"[K]", longOpen + "K"}, std::pair{"[/K]", longClose + "K"}})
                for (auto at = withLongMarkup.find(from); at != std::string::npos;
                     at = withLongMarkup.find(from, at + to.size()))
                    withLongMarkup.replace(at, std::string_view(from).size(), to);
            // Same source and same feeds, so the pages may differ in their tags alone.
            EXPECT_EQ(Scan(slPascal, source, feed, env), withLongMarkup);
        }
    }
}

TEST(SharedLineConversion, MarkupViewsKeepTheirTextWhenCopied) {
    // The optional lets the original be destroyed at a chosen point while its copies live on.
    std::optional<MarkupViews> original{MarkupViews(DumpMarkup)};
    const MarkupViews copy = *original;
    MarkupViews assigned;
    assigned = *original;
    // Has to come before the checks: views that still pointed into the original would now refer to
    // a destroyed object. Copy construction and copy assignment are separate paths, so one result
    // of each is read afterwards.
    original.reset();
    EXPECT_EQ(copy.Open[hiKeyword], "[K]");
    EXPECT_EQ(assigned.Close[hiAssembler], "[/A]");
    EXPECT_EQ(copy.None, "");
}

// Quotes stay outside the string markup, while comment delimiters stand inside the comment markup.
// Whichever construct opens first hides the others until its own end, so "{ (* }" ends at the
// brace. A doubled quote closes the string and opens a new one, and "(*)" is a complete comment,
// its asterisk serving both delimiters. Strings and both block comments continue across line ends.
TEST(PascalScanner, Rules) {
    const Case cases[] = {
        {"if a<10 then", "[K]if[/K] a&lt;[#]10[/#] [K]then[/K]\n"},
        {"x := 'a<b'; {c}", "x := '[S]a&lt;b[/S]'; [C]{c}[/C]\n"},
        {"asm\n  mov eax, 1\nend;", "[K]asm[/K][A]\n  mov eax, [#]1[/#]\n[/A][K]end[/K];\n"},
        {"'{' } '}'", "'[S]{[/S]' } '[S]}[/S]'\n"},
        {"{ 'a } b", "[C]{ 'a }[/C] b\n"},
        {"{ (* } x *)", "[C]{ (* }[/C] x *)\n"},
        {"(* } *) y", "[C](* } *)[/C] y\n"},
        {"(*) x", "[C](*)[/C] x\n"},
        {"(a*b)", "(a*b)\n"},
        {"(* a *)(*b*)", "[C](* a *)[/C][C](*b*)[/C]\n"},
        {"{ a\nb\n} c", "[C]{ a\nb\n}[/C] c\n"},
        {"{ // } x", "[C]{ // }[/C] x\n"},
        {"x // y { z\nw", "x [C]// y { z[/C]\nw\n"},
        {"a / b", "a / b\n"},
        {"#13#10 #$0D $FF 1.5", "[S]#13#10[/S] [S]#$0D[/S] [#]$FF[/#] [#]1[/#].[#]5[/#]\n"},
        {"s := 'It''s';", "s := '[S]It[/S]''[S]s[/S]';\n"},
        {"'open\nstill' x", "'[S]open\nstill[/S]' x\n"},
        {"'never closed", "'[S]never closed\n[/S]"},
        {"BEGIN Begin begin beg\xEDn _Name",
         "[K]BEGIN[/K] [K]Begin[/K] [K]begin[/K] beg\xEDn _Name\n"},
        {"\tbegin end", "\t[K]begin[/K] [K]end[/K]\n"},
        {"\t\tx\t:=\t$1F;\t{c}", "\t\tx\t:=\t[#]$1F[/#];\t[C]{c}[/C]\n"},
        {"'#13' {#13}", "'[S]#13[/S]' [C]{#13}[/C]\n"},
    };
    ExpectScans(slPascal, cases);
}

// The assembler element opens right behind the word asm and closes right before the word end,
// leaving both keywords outside it. Numbers, strings and comments nest inside, but other words, a
// second asm included, stay plain. An end within a comment or a string does not close the block.
TEST(PascalScanner, AssemblerBlocks) {
    const Case cases[] = {
        {"asm and end and", "[K]asm[/K][A] and [/A][K]end[/K] [K]and[/K]\n"},
        {"asm {end} 'end' end", "[K]asm[/K][A] [C]{end}[/C] '[S]end[/S]' [/A][K]end[/K]\n"},
        {"asm // end\nend", "[K]asm[/K][A] [C]// end[/C]\n[/A][K]end[/K]\n"},
        {"ASM #13 $1 'x' End", "[K]ASM[/K][A] [S]#13[/S] [#]$1[/#] '[S]x[/S]' [/A][K]End[/K]\n"},
        {"asm asm end", "[K]asm[/K][A] asm [/A][K]end[/K]\n"},
        {"asm\nasm\nend asm", "[K]asm[/K][A]\nasm\n[/A][K]end[/K] [K]asm[/K][A]\n[/A]"},
        {"end asm", "[K]end[/K] [K]asm[/K][A]\n[/A]"},
        {"asmx endx", "asmx endx\n"},
    };
    ExpectScans(slPascal, cases);
}

// Whatever is open when the source ends is closed after its last line, innermost first, so that
// every element of the page is closed.
TEST(AllScanners, MarkupOpenAtTheSourceEndIsClosedInnermostFirst) {
    // Block comments, strings and assembler blocks outlive their line, so their closing tags
    // follow the last LF. A line comment is closed before the LF, which is why "asm // c" has only
    // the assembler element left to close.
    const struct {
        TSourceLanguage Language;
        Case C;
    } cases[] = {
        {slPascal, {"(* a", "[C](* a\n[/C]"}},
        {slPascal, {"{ a\nb", "[C]{ a\nb\n[/C]"}},
        {slPascal, {"asm\n  mov", "[K]asm[/K][A]\n  mov\n[/A]"}},
        {slPascal, {"asm 'x", "[K]asm[/K][A] '[S]x\n[/S][/A]"}},
        {slPascal, {"asm {c", "[K]asm[/K][A] [C]{c\n[/C][/A]"}},
        {slPascal, {"asm // c", "[K]asm[/K][A] [C]// c[/C]\n[/A]"}},
        {slCpp, {"asm { \"x", "[K]asm[/K] {[A] \"[S]x\n[/S][/A]"}},
        {slCpp, {"asm { /* c", "[K]asm[/K] {[A] [C]/* c\n[/C][/A]"}},
        {slCpp, {"asm { { }", "[K]asm[/K] {[A] { }\n[/A]"}},
        {slCpp, {"asm x", "[K]asm[/K] x\n"}}, // no "{": nothing was opened
        {slJava, {"/* a", "[C]/* a\n[/C]"}},
        {slJavaScript, {"'a", "'[S]a\n[/S]"}},
        {slAssembler, {"db 'a", "db '[S]a\n[/S]"}},
        {slVisualBasic, {"x = \"a", "x = \"[S]a\n[/S]"}},
        {slVisualBasic, {"Rem x", "[C]Rem x[/C]\n"}},
        {slVBScript, {"\"a\n", "\"[S]a\n[/S]"}},
        {slText, {"(a", "[C](a\n[/C]"}},
        {slText, {"", ""}},
    };
    // Each case has its own language, so it is passed on as a span of one and still runs through
    // all feeds.
    for (const auto& c : cases)
        ExpectScans(c.Language, std::span(&c.C, 1));
}

// Only double quotes delimit strings, so the one in '"' opens a string that runs on to the next
// double quote, even on a later line. A quote directly behind a backslash does not close the
// string, but a backslash at a line end has no effect on a quote that starts the next line.
// Keywords match in any case, and a leading "#" makes a word a keyword.
TEST(CppScanner, Rules) {
    const Case cases[] = {
        {"printf(\"a<b\"); // done", "printf(\"[S]a&lt;b[/S]\"); [C]// done[/C]\n"},
        {"/*/ x", "[C]/*/[/C] x\n"},
        {"/*a*//*b*/ c", "[C]/*a*/[/C][C]/*b*/ c[/C]\n"},
        {"/*a*/ /", "[C]/*a*/[/C] /\n"},
        {"a/b*c", "a/b*c\n"},
        {"\"/*\" x /* \" */ y", "\"[S]/*[/S]\" x [C]/* \" */[/C] y\n"},
        {"\"a\\\"b\" c", "\"[S]a\\\"b[/S]\" c\n"},
        {"\"a\\\\\" b\" c", "\"[S]a\\\\\" b[/S]\" c\n"},
        {"x = \"a\\\n\"b", "x = \"[S]a\\\n[/S]\"b\n"},
        {"c = '\"'; x\ny\" z", "c = '\"[S]'; x\ny[/S]\" z\n"},
        {"#include <stdio.h>", "[K]#include[/K] &lt;stdio.h&gt;\n"},
        {"# #define X", "[K]#[/K] [K]#define[/K] X\n"},
        {"/* a\nb */ int", "[C]/* a\nb */[/C] [K]int[/K]\n"},
        {"\"open\nstill\" x", "\"[S]open\nstill[/S]\" x\n"},
        {"reinterpret_cast<int>(x)", "[K]reinterpret_cast[/K]&lt;[K]int[/K]&gt;(x)\n"},
        {"\tint Int INT", "\t[K]int[/K] [K]Int[/K] [K]INT[/K]\n"},
        {"\treturn\t0;\t// x", "\t[K]return[/K]\t[#]0[/#];\t[C]// x[/C]\n"},
        {"$x 0x1F 10h", "[#]$x[/#] [#]0x1F[/#] [#]10h[/#]\n"},
        {"int x; // a\nint", "[K]int[/K] x; [C]// a[/C]\n[K]int[/K]\n"},
    };
    ExpectScans(slCpp, cases);
}

// After the word asm the scanner waits for "{" with keywords already switched off, as "asm int {"
// shows; a "}" met first cancels the wait. Inside, braces are counted: in "asm { asm { } int }
// int" the depth goes 1, 2, 1, 0, so the first int is plain and the last a keyword. Braces in
// strings and comments do not count, and _asm and __asm are keywords that open no block.
TEST(CppScanner, AssemblerBlocks) {
    const Case cases[] = {
        {"asm { mov eax, 0 }", "[K]asm[/K] {[A] mov eax, [#]0[/#] [/A]}\n"},
        {"asm { push eax { pop eax } } int",
         "[K]asm[/K] {[A] push eax { pop eax } [/A]} [K]int[/K]\n"},
        {"asm int { int 3 } int", "[K]asm[/K] int {[A] int [#]3[/#] [/A]} [K]int[/K]\n"},
        {"asm\n{\n  int 3\n}\nint", "[K]asm[/K]\n{[A]\n  int [#]3[/#]\n[/A]}\n[K]int[/K]\n"},
        {"asm } int", "[K]asm[/K] } [K]int[/K]\n"},
        {"asm { \"}\" /* } */ }", "[K]asm[/K] {[A] \"[S]}[/S]\" [C]/* } */[/C] [/A]}\n"},
        {"_asm { int } __asm", "[K]_asm[/K] { [K]int[/K] } [K]__asm[/K]\n"},
        {"ASM { #x }", "[K]ASM[/K] {[A] #x [/A]}\n"},
        {"{ } asm asm { }", "{ } [K]asm[/K] asm {[A] [/A]}\n"},
        // The word asm inside a block neither opens a second one nor forgets the braces counted.
        {"asm { asm { } int } int", "[K]asm[/K] {[A] asm { } int [/A]} [K]int[/K]\n"},
        {"asm { a } asm } int", "[K]asm[/K] {[A] a [/A]} [K]asm[/K] } [K]int[/K]\n"},
    };
    ExpectScans(slCpp, cases);
}

// Shares comments and backslash handling with C++, but "#" words and asm have no meaning here, so
// the braces after asm leave keywords on.
TEST(JavaScanner, Rules) {
    const Case cases[] = {
        {"public int x; // y", "[K]public[/K] [K]int[/K] x; [C]// y[/C]\n"},
        {"#include asm { int }", "#include asm { [K]int[/K] }\n"},
        {"$name \"a\\\"b\" 'c'", "[#]$name[/#] \"[S]a\\\"b[/S]\" 'c'\n"},
        {"c = '\"'; x", "c = '\"[S]'; x\n[/S]"},
        {"/** doc\n * more */ final", "[C]/** doc\n * more */[/C] [K]final[/K]\n"},
        {"function var", "function var\n"},
    };
    ExpectScans(slJava, cases);
}

// Both quote characters open a string and only the same one closes it, so the other kind can stand
// inside.
TEST(JavaScriptScanner, Rules) {
    const Case cases[] = {
        {"var s = 'a\"b' + \"c'd\";", "[K]var[/K] s = '[S]a\"b[/S]' + \"[S]c'd[/S]\";\n"},
        {"'it\\'s' x", "'[S]it\\'s[/S]' x\n"},
        {"'a\nb' function", "'[S]a\nb[/S]' [K]function[/K]\n"},
        {"$x #y // z", "[#]$x[/#] #y [C]// z[/C]\n"},
        {"/* ' */ int", "[C]/* ' */[/C] int\n"},
    };
    ExpectScans(slJavaScript, cases);
}

// Comments start at ";" or "//", and either quote character delimits strings. A number has to
// start with a digit or "$", so "FFh" is plain and "0FFh" is not; "@" separates, which leaves the
// 1 of "@@1" a number, whereas "%1" is one plain word.
TEST(AssemblerScanner, Rules) {
    const Case cases[] = {
        {"start:\tmov\tax, 0FFh ; init", "start:\t[K]mov[/K]\tax, [#]0FFh[/#] [C]; init[/C]\n"},
        {"db 'It''s'", "db '[S]It[/S]''[S]s[/S]'\n"},
        {"db \"a;b//c\" ; x", "db \"[S]a;b//c[/S]\" [C]; x[/C]\n"},
        {"db 'a\"b', \"c'd\"", "db '[S]a\"b[/S]', \"[S]c'd[/S]\"\n"},
        {"; don't \"quote\"\nmov", "[C]; don't \"quote\"[/C]\n[K]mov[/K]\n"},
        {"FFh $FF 10 %1 #2", "FFh [#]$FF[/#] [#]10[/#] %1 #2\n"},
        {"loop: MOV Mov", "[K]loop[/K]: [K]MOV[/K] [K]Mov[/K]\n"},
        {"@@1: nop", "@@[#]1[/#]: [K]nop[/K]\n"},
        {"jmp x // far", "[K]jmp[/K] x [C]// far[/C]\n"},
        {"db \"open\nstill\" nop", "db \"[S]open\nstill[/S]\" [K]nop[/K]\n"},
        {"db \"a\\\"b\"", "db \"[S]a\\\"b[/S]\"\n"},
        {"a / b", "a / b\n"},
    };
    ExpectScans(slAssembler, cases);
}

// Rem opens a comment only as a whole word outside a string, in any case, so "Remark" is plain. A
// backslash has no special meaning in strings: in "a\" the second quote closes.
TEST(VisualBasicScanner, Rules) {
    const Case cases[] = {
        {"If x > 1 Then ' check", "[K]If[/K] x &gt; [#]1[/#] [K]Then[/K] [C]' check[/C]\n"},
        {"Rem hello if", "[C]Rem hello if[/C]\n"},
        {"x = 1: REM y\nDim", "x = [#]1[/#]: [C]REM y[/C]\n[K]Dim[/K]\n"},
        {"Remark = 1", "Remark = [#]1[/#]\n"},
        {"\tDim x\n\tRem y", "\t[K]Dim[/K] x\n\t[C]Rem y[/C]\n"},
        {"x = \"Rem ' a\" ' Rem", "x = \"[S]Rem ' a[/S]\" [C]' Rem[/C]\n"},
        {"&H1F", "&amp;H1F\n"},
        {"\"a\nb\" c", "\"[S]a\nb[/S]\" c\n"},
        {"DIM Dim dim EndIf", "[K]DIM[/K] [K]Dim[/K] [K]dim[/K] EndIf\n"},
        {"s = \"a\"\"b\"", "s = \"[S]a[/S]\"\"[S]b[/S]\"\n"},
        {"s = \"a\\\" b", "s = \"[S]a\\[/S]\" b\n"},
        {"x$ = 1", "x$ = [#]1[/#]\n"},
    };
    ExpectScans(slVisualBasic, cases);
}

// Differs from Visual Basic in its words: Rem is an ordinary keyword here, so the rest of its line
// is still scanned and "if" is marked, and EndIf is a keyword too.
TEST(VBScriptScanner, Rules) {
    const Case cases[] = {
        {"Rem hello if", "[K]Rem[/K] hello [K]if[/K]\n"},
        {"EndIf ' c\nmsgbox", "[K]EndIf[/K] [C]' c[/C]\nmsgbox\n"},
        {"x = \"a ' b\" & y", "x = \"[S]a ' b[/S]\" &amp; y\n"},
        {"DIM Dim dim", "[K]DIM[/K] [K]Dim[/K] [K]dim[/K]\n"},
    };
    ExpectScans(slVBScript, cases);
}

// Parentheses take the part of comments and do not nest: in "(a (b) c)" the first ")" closes.
// Inside them a double quote is plain text, and inside a string so is a parenthesis. Both may span
// lines, and there are no keywords.
TEST(TextScanner, Rules) {
    const Case cases[] = {
        {"Call (555) 123 \"now\"", "Call [C](555)[/C] [#]123[/#] \"[S]now[/S]\"\n"},
        {"(a (b) c)", "[C](a (b)[/C] c)\n"},
        {") x", ") x\n"},
        {"\"(\" (\")", "\"[S]([/S]\" [C](\")[/C]\n"},
        {"1st 2nd $5 x1", "[#]1st[/#] [#]2nd[/#] [#]$5[/#] x1\n"},
        {"don't 'x'", "don't 'x'\n"},
        {"(a\nb) c \"d\ne\"", "[C](a\nb)[/C] c \"[S]d\ne[/S]\"\n"},
        {"if begin", "if begin\n"},
        {"(\"", "[C](\"\n[/C]"},
    };
    ExpectScans(slText, cases);
}

} // namespace
} // namespace kavro::test
