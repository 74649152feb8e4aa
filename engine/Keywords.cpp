/*
 * Recognises the reserved words of seven languages without searching at run time. Each word list
 * is turned, while compiling, into a hash table in which every entry has a slot of its own; the
 * KeywordSet objects are views of these tables, and IsKeyword picks the one for the language. An
 * entry passes through AllUsable, is packed into two 8-byte blocks, hashed into a bucket, and
 * moved by that bucket's displacement to a free slot. Nothing here changes after compilation. The
 * plain lists stay available through KeywordTable, in the spelling and order written.
 */
#include "Keywords.h"

#include <algorithm>

namespace kavro {
namespace {

// The tables, each written once, entries as listed. Case and order do not matter to the lookup.
constexpr std::string_view AssemblerKeywords[] = {
    "aaa",       "aad",       "aam",       "adc",       "add",      "and",       "arpl",
    "bound",     "bsf",       "bsr",       "bswap",     "bt",       "btc",       "btr",
    "bts",       "call",      "cbw",       "cdq",       "clc",      "cld",       "cli",
    "clts",      "cmc",       "cmp",       "cmps",      "cmpsb",    "cmpsd",     "cmpsw",
    "cmpxchg",   "cwd",       "cwde",      "daa",       "das",      "dec",       "div",
    "emms",      "enter",     "f2xm1",     "fabs",      "fadd",     "faddp",     "fbld",
    "fbstp",     "fchs",      "fclex",     "fcmovb",    "fcmovbe",  "fcmove",    "fcmovnb",
    "fcmovnbe",  "fcmovne",   "fcmovnu",   "fcmovu",    "fcom",     "fcomi",     "fcomip",
    "fcomp",     "fcompp",    "fcos",      "fdecstp",   "fdiv",     "fdivp",     "fdivr",
    "fdivrp",    "femms",     "ffree",     "fiadd",     "ficom",    "ficomp",    "fidiv",
    "fidivr",    "fild",      "fimul",     "fincstp",   "finit",    "fist",      "fistp",
    "fisub",     "fisubr",    "fld",       "fld1",      "fldcw",    "fldenv",    "fldl2e",
    "fldl2t",    "fldlg2",    "fldln2",    "fldpi",     "fldz",     "fmul",      "fmulp",
    "fnclex",    "fninit",    "fnop",      "fnsave",    "fnstcw",   "fnstenv",   "fnstsw",
    "fpatan",    "fprem1",    "fptan",     "frndint",   "frstor",   "fsave",     "fscale",
    "fsin",      "fsincos",   "fsqrt",     "fst",       "fstcw",    "fstenv",    "fstp",
    "fstsw",     "fsub",      "fsubp",     "fsubr",     "fsubrp",   "ftst",      "fucom",
    "fucomi",    "fucomip",   "fucomp",    "fucompp",   "fwait",    "fxch",      "fxtract",
    "fyl2xp1",   "hlt",       "idiv",      "imul",      "in",       "inc",       "ins",
    "insb",      "insd",      "insw",      "int",       "into",     "invd",      "invlpg",
    "iret",      "iretd",     "iretw",     "ja",        "jae",      "jb",        "jbe",
    "jc",        "jcxz",      "je",        "jecxz",     "jg",       "jge",       "jl",
    "jle",       "jmp",       "jna",       "jnae",      "jnb",      "jnbe",      "jnc",
    "jne",       "jng",       "jnge",      "jnl",       "jnle",     "jno",       "jnp",
    "jns",       "jnz",       "jo",        "jp",        "jpe",      "jpo",       "js",
    "jz",        "lahf",      "lar",       "lds",       "lea",      "leave",     "les",
    "lfs",       "lgdt",      "lgs",       "lidt",      "lldt",     "lmsw",      "lock",
    "lods",      "lodsb",     "lodsd",     "lodsw",     "loop",     "loope",     "loopne",
    "loopnz",    "loopz",     "lsl",       "lss",       "ltr",      "mov",       "movd",
    "movq",      "movs",      "movsb",     "movsd",     "movsw",    "movsx",     "movzx",
    "mul",       "neg",       "nop",       "not",       "or",       "out",       "outs",
    "outsb",     "outsd",     "outsw",     "packssdw",  "packsswb", "packuswb",  "paddb",
    "paddd",     "paddsb",    "paddsw",    "paddusb",   "paddusw",  "paddw",     "pand",
    "pandn",     "pavgusb",   "pcmpeqb",   "pcmpeqd",   "pcmpeqw",  "pcmpgtb",   "pcmpgtd",
    "pcmpgtw",   "pf2id",     "pfacc",     "pfadd",     "pfcmpeq",  "pfcmpge",   "pfcmpgt",
    "pfmax",     "pfmin",     "pfmul",     "pfrcp",     "pfrcpit1", "pfrcpit2",  "pfrsqit1",
    "pfrsqrt",   "pfsub",     "pfsubr",    "pi2fd",     "pmaddwd",  "pmulhrw",   "pmulhw",
    "pmullw",    "pop",       "popa",      "popad",     "popaw",    "popf",      "popfd",
    "popfw",     "por",       "prefetch",  "prefetchw", "pslld",    "psllq",     "psllw",
    "psrad",     "psraw",     "psrld",     "psrlq",     "psrlw",    "psubb",     "psubd",
    "psubsb",    "psubsw",    "psubusb",   "psubusw",   "psubw",    "punpckhbw", "punpckhdq",
    "punpckhwd", "punpcklbw", "punpckldq", "punpcklwd", "push",     "pusha",     "pushad",
    "pushaw",    "pushf",     "pushfd",    "pushfw",    "pxor",     "rcl",       "rcr",
    "rep",       "repe",      "repne",     "repnz",     "repz",     "ret",       "rol",
    "ror",       "sahf",      "sal",       "sar",       "sbb",      "scas",      "scasb",
    "scasd",     "scasw",     "seta",      "setae",     "setb",     "setbe",     "setc",
    "sete",      "setg",      "setge",     "setl",      "setle",    "setna",     "setnae",
    "setnb",     "setnbe",    "setnc",     "setne",     "setng",    "setnge",    "setnl",
    "setnle",    "setno",     "setnp",     "setns",     "setnz",    "seto",      "setp",
    "setpo",     "sets",      "setz",      "sgdt",      "shl",      "shld",      "shr",
    "shrd",      "sidt",      "sldt",      "smsw",      "stc",      "std",       "sti",
    "stos",      "stosb",     "stosd",     "stosw",     "str",      "sub",       "test",
    "verr",      "verw",      "wait",      "wbinvd",    "xadd",     "xchg",      "xlat",
    "xlatb",     "xor"};
// Words that begin with '#' are not listed, because IsKeyword accepts them for C++ before it
// consults the set. Spellings with one or two leading underscores are separate entries.
// "reinterpret_cast", at 16 characters, fills both 8-byte blocks of a key completely.
constexpr std::string_view CppKeywords[] = {"if",         "do",
                                            "cdecl",      "case",
                                            "_cdecl",     "__cdecl",
                                            "char",       "asm",
                                            "_asm",       "__asm",
                                            "catch",      "for",
                                            "break",      "else",
                                            "new",        "int",
                                            "__int8",     "__int16",
                                            "__int32",    "__int64",
                                            "false",      "bool",
                                            "long",       "void",
                                            "enum",       "delete",
                                            "pascal",     "_pascal",
                                            "__pascal",   "class",
                                            "float",      "this",
                                            "goto",       "auto",
                                            "while",      "__thread",
                                            "friend",     "signed",
                                            "double",     "try",
                                            "__try",      "__dispid",
                                            "true",       "public",
                                            "inline",     "__rtti",
                                            "__classid",  "__declspec",
                                            "using",      "const",
                                            "default",    "_stdcall",
                                            "__stdcall",  "union",
                                            "static",     "__except",
                                            "wchar_t",    "mutable",
                                            "__fastcall", "_fastcall",
                                            "short",      "typeid",
                                            "sizeof",     "__finally",
                                            "namespace",  "switch",
                                            "typedef",    "throw",
                                            "extern",     "__import",
                                            "_import",    "private",
                                            "template",   "__closure",
                                            "unsigned",   "return",
                                            "volatile",   "_export",
                                            "__export",   "__published",
                                            "explicit",   "typename",
                                            "struct",     "register",
                                            "continue",   "__automated",
                                            "virtual",    "protected",
                                            "operator",   "dynamic_cast",
                                            "const_cast", "static_cast",
                                            "__property", "reinterpret_cast"};
// The 52 entries give BitsFor(104) = 7, so 128 slots, and BitsFor(26) = 5, so 32 buckets.
constexpr std::string_view JavaKeywords[] = {
    "if",        "do",         "case",        "char",     "catch",     "for",        "break",
    "else",      "new",        "int",         "final",    "false",     "long",       "package",
    "void",      "byte",       "float",       "class",    "this",      "goto",       "null",
    "while",     "double",     "try",         "true",     "public",    "boolean",    "default",
    "const",     "native",     "static",      "super",    "short",     "finally",    "switch",
    "assert",    "throw",      "interface",   "abstract", "import",    "extends",    "private",
    "return",    "continue",   "volatile",    "throws",   "protected", "instanceof", "strictfp",
    "transient", "implements", "synchronized"};
constexpr std::string_view JavaScriptKeywords[] = {
    "break",      "false",  "in",        "this",     "void",   "continue", "for",    "new",
    "true",       "while",  "delete",    "function", "null",   "typeof",   "with",   "else",
    "if",         "return", "var",       "as",       "case",   "debugger", "export", "super",
    "instanceof", "catch",  "default",   "extends",  "switch", "is",       "class",  "do",
    "finally",    "throw",  "namespace", "const",    "enum",   "import",   "try",    "package",
    "private",    "public", "use"};
// The 71 entries give 256 slots and 64 buckets. An added word may stand anywhere in the list, but
// only once.
constexpr std::string_view PascalKeywords[] = {"and",
                                               "array",
                                               "as",
                                               "asm",
                                               "begin",
                                               "case",
                                               "class",
                                               "const",
                                               "constructor",
                                               "destructor",
                                               "dispinterface",
                                               "div",
                                               "do",
                                               "downto",
                                               "else",
                                               "end",
                                               "except",
                                               "exports",
                                               "file",
                                               "finalization",
                                               "finally",
                                               "for",
                                               "function",
                                               "goto",
                                               "if",
                                               "implementation",
                                               "in",
                                               "inherited",
                                               "initialization",
                                               "inline",
                                               "interface",
                                               "is",
                                               "label",
                                               "library",
                                               "mod",
                                               "nil",
                                               "not",
                                               "object",
                                               "of",
                                               "on",
                                               "or",
                                               "out",
                                               "packed",
                                               "procedure",
                                               "program",
                                               "property",
                                               "raise",
                                               "record",
                                               "repeat",
                                               "resourcestring",
                                               "set",
                                               "shl",
                                               "shr",
                                               "string",
                                               "then",
                                               "threadvar",
                                               "to",
                                               "try",
                                               "type",
                                               "unit",
                                               "until",
                                               "uses",
                                               "var",
                                               "while",
                                               "with",
                                               "xor",
                                               "private",
                                               "protected",
                                               "public",
                                               "published",
                                               "automated"};
// Capitals, as in "EndIf" or "ParamArray", are kept for KeywordTable and folded when the hash
// table is built. Two entries that differ only in case count as the same word and stop the build.
constexpr std::string_view VBScriptKeywords[] = {
    "if",        "each",     "me",       "do",         "and",        "as",         "end",
    "in",        "dim",      "case",     "call",       "is",         "on",         "mod",
    "get",       "or",       "to",       "rem",        "let",        "like",       "imp",
    "for",       "debug",    "EndIf",    "Else",       "sub",        "new",        "false",
    "eqv",       "set",      "Wend",     "then",       "erase",      "long",       "redim",
    "not",       "byte",     "enum",     "class",      "shared",     "byref",      "elseif",
    "lset",      "xor",      "while",    "goto",       "loop",       "exit",       "double",
    "null",      "with",     "byval",    "rset",       "next",       "public",     "select",
    "boolean",   "true",     "event",    "single",     "type",       "stop",       "const",
    "static",    "error",    "until",    "integer",    "empty",      "resume",     "variant",
    "nothing",   "typeof",   "option",   "private",    "explicit",   "function",   "optional",
    "Randomize", "currency", "preserve", "ParamArray", "raiseevent", "implements", "property"};
// Independent of the VBScript list: "byref", for one, stands there and not here, so a word meant
// for both languages has to be entered in both.
constexpr std::string_view VisualBasicKeywords[] = {
    "ddb",       "if",           "each",      "me",       "and",        "do",
    "as",        "cdbl",         "abs",       "end",      "asc",        "tab",
    "iif",       "mid",          "eof",       "dim",      "rgb",        "base",
    "fv",        "beep",         "call",      "case",     "is",         "on",
    "chr",       "loc",          "date",      "dir",      "len",        "mod",
    "get",       "name",         "lof",       "or",       "cdate",      "log",
    "val",       "tan",          "to",        "atn",      "clng",       "rnd",
    "cos",       "begin",        "let",       "hex",      "spc",        "pv",
    "imp",       "oct",          "dateadd",   "clear",    "for",        "fix",
    "seek",      "sgn",          "line",      "lcase",    "lock",       "err",
    "else",      "chdir",        "sub",       "sin",      "new",        "csng",
    "int",       "left",         "cvar",      "kill",     "set",        "rate",
    "space",     "eqv",          "ccur",      "irr",      "sln",        "exp",
    "cint",      "wend",         "time",      "cbool",    "then",       "long",
    "syd",       "erase",        "ucase",     "redim",    "pmt",        "not",
    "circle",    "open",         "raise",     "now",      "npv",        "byte",
    "from",      "nper",         "sqr",       "class",    "close",      "mkdir",
    "object",    "datediff",     "cbyte",     "lset",     "elseif",     "shell",
    "str",       "goto",         "xor",       "put",      "while",      "mirr",
    "isdate",    "ipmt",         "exit",      "loop",     "double",     "with",
    "second",    "cstr",         "pset",      "trim",     "right",      "rmdir",
    "rset",      "hour",         "next",      "filelen",  "public",     "array",
    "command",   "select",       "gosub",     "boolean",  "width",      "timer",
    "ppmt",      "freefile",     "single",    "cverr",    "reset",      "lbound",
    "chdrive",   "stop",         "month",     "module",   "const",      "compare",
    "ltrim",     "static",       "curdir",    "format",   "weekday",    "error",
    "write",     "until",        "unlock",    "ubound",   "print",      "integer",
    "rtrim",     "empty",        "instr",     "input",    "deftype",    "msgbox",
    "resume",    "minute",       "switch",    "gbcolor",  "isobject",   "variant",
    "datepart",  "string",       "nothing",   "isnull",   "getobject",  "option",
    "private",   "datevalue",    "fileattr",  "isarray",  "filecopy",   "dateserial",
    "getattr",   "return",       "environ",   "explicit", "typename",   "system",
    "function",  "version",      "iserror",   "sendkeys", "setattr",    "strcomp",
    "doevents",  "isempty",      "randomize", "currency", "vartype",    "createobject",
    "timevalue", "filedatetime", "isnumeric", "strconv",  "timeserial", "appactivate",
    "attribute", "ismissing",    "property"};

// Tells whether all entries can be stored. An empty word is refused because a length of 0 marks a
// free slot and because the filter reads the first character; an overlong one because a key holds
// just two blocks.
template <std::size_t N>
constexpr bool AllUsable(const std::string_view (&words)[N]) {
    for (std::string_view word : words)
        if (word.empty() || word.size() > MaxKeywordLength) return false;
    return true;
}

// Stops the build on an unusable entry. A new language needs its list named here, a
// KAVRO_KEYWORD_TABLE line, a KeywordSet, and a case in both KeywordTable and IsKeyword.
static_assert(AllUsable(AssemblerKeywords) && AllUsable(CppKeywords) && AllUsable(JavaKeywords) &&
              AllUsable(JavaScriptKeywords) && AllUsable(PascalKeywords) &&
              AllUsable(VBScriptKeywords) && AllUsable(VisualBasicKeywords));

/// Little-endian blocks of an entry's bytes, each byte passed through `f`.
template <class F>
constexpr KeywordSet::Key Blocks(std::string_view word, F f) {
    // Starts from zero so that the bytes past the end of a short word are the same in every key
    // made from it.
    KeywordSet::Key key{};
    for (std::size_t i = 0; i < word.size(); ++i) {
        // The cast to unsigned char keeps a byte of 0x80 or more from being sign-extended over the
        // bytes above it, and the 64-bit type lets the shift below reach 56. Characters 0 to 7 go
        // to Lo and 8 to 15 to Hi: "if" gives Lo = 0x6669 and leaves Hi at 0.
        const std::uint64_t c = static_cast<unsigned char>(f(word[i]));
        (i < 8 ? key.Lo : key.Hi) |= c << (8 * (i % 8));
    }
    // Tells a stored entry from an empty slot, whose key is all zero; Fits relies on this.
    key.Length = word.size();
    return key;
}

// Plain range tests, independent of the locale and usable in constant expressions. Only for
// letters is bit 0x20 purely a matter of case.
constexpr bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

/// The key KeywordSet::ContainsPadded hashes for an entry and for every word that matches it.
constexpr KeywordSet::Key HashKeyOf(std::string_view word) {
    // Sets 0x20 in every byte without asking whether it is a letter. "IF" and "if" thus get one
    // key, but so can words that differ: '_' (0x5F) and the byte 0x7F both become 0x7F. That is
    // harmless for a hash, since the slot holds the exact characters for the final comparison.
    return Blocks(word, [](char c) { return static_cast<char>(c | 0x20); });
}

// Builds the record stored for an entry, and is not to be confused with KeywordSet::SlotOf, which
// computes a position. A word matches regardless of case when its blocks, ORed with the two fold
// masks, equal the entry's blocks.
constexpr KeywordSet::Slot SlotOf(std::string_view word) {
    // The mask has 0x20 under letters and 0 under all else. For "_asm" its low block is
    // 0x20202000, so the underscore must match exactly while the three letters may be in either
    // case.
    const KeywordSet::Key fold =
        Blocks(word, [](char c) { return static_cast<char>(IsAsciiLetter(c) ? 0x20 : 0); });
    // Letters are stored in lower case, other characters unchanged: "_asm" becomes 0x6D73615F.
    // This has to agree with the mask above, or a word ORed with the mask could never equal its
    // entry.
    return {Blocks(word, [](char c) { return IsAsciiLetter(c) ? static_cast<char>(c | 0x20) : c; }),
            fold.Lo, fold.Hi};
}

/// The least b with 2^b >= n.
constexpr unsigned BitsFor(std::size_t n) {
    // For n = 104 the power runs 1, 2, 4 and so on up to 128, giving 7. An n of 0 or 1 gives 0,
    // which is why BucketBits needs a lower limit of its own.
    unsigned bits = 0;
    while ((std::size_t{1} << bits) < n)
        ++bits;
    return bits;
}

/// The hash set of a table, built at compile time: at least twice as many slots as entries, a
/// bucket for about every two entries. Buckets are placed largest first, each with the least
/// displacement that puts all its entries into free slots; a seed for which some bucket finds
/// none (two of its entries share their slot bits) is dropped for the next.
template <std::size_t N>
struct PerfectTable {
    static constexpr unsigned SlotBits = BitsFor(2 * N);
    // At least one bit, so at least two buckets. With none, the shift of 64 - BucketBits would be
    // 64, which is undefined for a 64-bit value.
    static constexpr unsigned BucketBits = BitsFor(N / 2) > 0 ? BitsFor(N / 2) : 1;
    // A power of two, so that Slots - 1 can serve as a mask.
    static constexpr std::size_t Slots = std::size_t{1} << SlotBits;
    static constexpr std::size_t Buckets = std::size_t{1} << BucketBits;
    // TryPlace tries displacements from 0 to Slots - 1, so with 0x10000 slots the largest is
    // 65535, the last value that fits in the array's element type.
    static_assert(Slots <= 0x10000, "displacements are 16 bits");

    // A slot whose Entry.Length is 0 is free. At least half of them stay so, since there are two
    // or more slots for each entry.
    std::array<KeywordSet::Slot, Slots> Slot{};
    // One value per bucket, shared by all entries of that bucket. A bucket without entries keeps
    // 0.
    std::array<std::uint16_t, Buckets> Displacement{};
    // The seed that succeeded. A lookup has to mix with the same one, because every slot and
    // displacement was worked out from it.
    std::uint64_t Seed = 0;
    std::array<std::uint32_t, 32 * 32> Lengths{}; ///< KeywordSet's filter

    // Fills the filter first, which does not depend on the seed, then tries seeds until TryPlace
    // succeeds. The filter has a word of bits for each pair of leading characters, where bit n
    // says that an entry of length n begins that way.
    constexpr explicit PerfectTable(const std::string_view (&words)[N]) {
        for (const std::string_view word : words) {
            if (word.size() == 1) {
                // A one-letter entry has no second character of its own, so its length bit, 1 << 1
                // = 2, is set for each of the 32 second values.
                for (unsigned second = 0; second < 32; ++second)
                    Lengths[KeywordSet::FilterIndex(word[0], static_cast<char>(second))] |= 2U;
            } else {
                // ORed in, because entries with the same beginning share a cell: of the C++ words,
                // "int" adds bit 3 (8) and "inline" bit 6 (64). Entry lengths have to stay below
                // 32 for the shift to be defined.
                Lengths[KeywordSet::FilterIndex(word[0], word[1])] |= std::uint32_t{1}
                                                                      << word.size();
            }
        }
        // Shifting a 64-bit hash right by this leaves its top BucketBits bits: with 32 buckets the
        // shift is 59 and the result lies between 0 and 31.
        constexpr unsigned shift = 64 - BucketBits;
        constexpr std::uint32_t mask = Slots - 1;
        // The keys do not depend on the seed, so they are built once and reused by every attempt.
        std::array<KeywordSet::Key, N> keys{};
        for (std::size_t i = 0; i < N; ++i)
            keys[i] = HashKeyOf(words[i]);
        // The sequence of seeds is fixed, so the same list ends with the same table in every
        // build. The addition may wrap around, which is well defined for an unsigned type.
        std::uint64_t seed = 0x9E3779B97F4A7C15U;
        for (int tries = 0; tries < 1000; ++tries, seed += 0x632BE59BD9B4E01AU) {
            if (TryPlace(words, keys, seed, shift, mask)) {
                // The successful call has left Slot and Displacement filled for exactly this seed,
                // so nothing else remains to be stored.
                Seed = seed;
                return;
            }
        }
        // The tables are constexpr, so reaching this throw is a compile error and not an exception
        // at run time. A repeated entry always ends here: both copies have the same key, hence the
        // same bucket and the same slot under every seed and displacement.
        throw "no seed places the table (an entry listed twice?)";
    }

private:
    // Tries to place all entries with one seed. On success Slot and Displacement are complete; on
    // failure they are left partly filled, and the next call clears them.
    constexpr bool TryPlace(const std::string_view (&words)[N],
                            const std::array<KeywordSet::Key, N>& keys, std::uint64_t seed,
                            unsigned shift, std::uint32_t mask) {
        // The entries' hashes grouped by bucket: bucket b's are hash[first[b]] to
        // hash[first[b + 1] - 1].
        std::array<std::size_t, Buckets + 1> first{};
        // Counts each bucket's entries one place too far along, so that the sums below turn the
        // counts into starting positions.
        for (const KeywordSet::Key& key : keys)
            ++first[KeywordSet::BucketOf(KeywordSet::Mix(key, seed), shift) + 1];
        // Running totals: buckets of 2, 0 and 3 entries have left 0, 2, 0, 3 and become 0, 2, 2,
        // 5. Bucket 1 is then the empty range from 2 to 2, and bucket 2 runs from 2 to 4.
        for (std::size_t b = 0; b < Buckets; ++b)
            first[b + 1] += first[b];
        std::array<std::uint64_t, N> hash{};
        // The index in words of the entry behind each hash. Grouping changes the order, and the
        // word itself is needed again when its slot is written.
        std::array<std::size_t, N> member{};
        // How many entries of each bucket have been stored so far, which gives the next position
        // within its range.
        std::array<std::size_t, Buckets> filled{};
        for (std::size_t i = 0; i < N; ++i) {
            const std::uint64_t h = KeywordSet::Mix(keys[i], seed);
            const std::uint32_t b = KeywordSet::BucketOf(h, shift);
            // The counter is advanced only in the following statement, so that the hash and its
            // index land at the same position in both arrays.
            hash[first[b] + filled[b]] = h;
            member[first[b] + filled[b]++] = i;
        }
        // From the largest bucket down; starting at N would cost N passes over the buckets, more
        // than some compilers allow a constant expression.
        std::size_t largest = 0;
        // The range of bucket b is as long as the bucket is large. This maximum is where the
        // placing loop starts.
        for (std::size_t b = 0; b < Buckets; ++b)
            largest = std::max(largest, first[b + 1] - first[b]);
        // An earlier seed may have failed after placing some buckets; its leftovers would make
        // free slots look taken.
        Slot = {};
        Displacement = {};
        // Large buckets are the hardest to fit, so they go first, while most slots are free;
        // single entries then fill the gaps. The loop ends before 0, so empty buckets are never
        // placed.
        for (std::size_t size = largest; size > 0; --size) {
            for (std::size_t b = 0; b < Buckets; ++b) {
                if (first[b + 1] - first[b] != size) continue;
                bool placed = false;
                // Ends at the first displacement that fits. Once placed is true the body does not
                // run again, so Displacement[b] keeps the value that worked.
                for (std::uint32_t d = 0; d < Slots && !placed; ++d) {
                    // Has to be set before the call to Fits, which reads the displacement from the
                    // array through KeywordSet::SlotOf.
                    Displacement[b] = static_cast<std::uint16_t>(d);
                    placed = Fits(hash, first[b], first[b + 1], shift, mask);
                }
                // Gives up on the whole seed; buckets already placed are not moved to make room.
                if (!placed) return false;
                // Written only once the entire bucket fits, so a rejected displacement leaves no
                // trace in Slot. The position is computed by the same function that Fits used,
                // hence lands on the slot that was tested.
                for (std::size_t i = first[b]; i < first[b + 1]; ++i)
                    Slot[KeywordSet::SlotOf(hash[i], Displacement.data(), shift, mask)] =
                        SlotOf(words[member[i]]);
            }
        }
        return true;
    }

    /// The hashes from `from` to `to` (one bucket's, with its displacement) land in free slots, no
    /// two in one.
    constexpr bool Fits(const std::array<std::uint64_t, N>& hash, std::size_t from, std::size_t to,
                        unsigned shift, std::uint32_t mask) const {
        for (std::size_t i = from; i < to; ++i) {
            const std::uint32_t s = KeywordSet::SlotOf(hash[i], Displacement.data(), shift, mask);
            // Taken by a bucket placed earlier.
            if (Slot[s].Entry.Length != 0) return false;
            // The entries of this bucket are not in Slot yet, so a clash among them shows only by
            // comparing their positions with each other. Buckets are small, so comparing all pairs
            // costs little.
            for (std::size_t j = from; j < i; ++j)
                if (KeywordSet::SlotOf(hash[j], Displacement.data(), shift, mask) == s)
                    return false;
        }
        return true;
    }
};

// The name is pasted together, so CppKeywords yields CppKeywordsPerfect, and the number of entries
// comes from the array itself. Being constexpr forces the constructor to run in the compiler.
#define KAVRO_KEYWORD_TABLE(table) constexpr PerfectTable<std::size(table)> table##Perfect(table)

// The largest table: 373 entries, which give 1024 slots and 256 buckets.
KAVRO_KEYWORD_TABLE(AssemblerKeywords);
KAVRO_KEYWORD_TABLE(CppKeywords);
KAVRO_KEYWORD_TABLE(JavaKeywords);
KAVRO_KEYWORD_TABLE(JavaScriptKeywords);
KAVRO_KEYWORD_TABLE(PascalKeywords);
KAVRO_KEYWORD_TABLE(VBScriptKeywords);
KAVRO_KEYWORD_TABLE(VisualBasicKeywords);
#undef KAVRO_KEYWORD_TABLE

// Hands the set bare pointers into the table together with the seed and sizes it was built with.
// The argument therefore has to be an object with static storage, as the tables above are, and
// never a temporary.
template <std::size_t N>
constexpr KeywordSet MakeSet(const PerfectTable<N>& table) {
    return KeywordSet(table.Slot.data(), table.Displacement.data(), table.Lengths.data(),
                      table.Seed, PerfectTable<N>::SlotBits, PerfectTable<N>::BucketBits);
}

} // namespace

// constinit makes the compiler reject any initialisation left to program start, so the sets are
// ready even for code that runs while other static objects are being constructed.
constinit const KeywordSet AssemblerKeywordSet = MakeSet(AssemblerKeywordsPerfect);
constinit const KeywordSet CppKeywordSet = MakeSet(CppKeywordsPerfect);
constinit const KeywordSet JavaKeywordSet = MakeSet(JavaKeywordsPerfect);
constinit const KeywordSet JavaScriptKeywordSet = MakeSet(JavaScriptKeywordsPerfect);
constinit const KeywordSet PascalKeywordSet = MakeSet(PascalKeywordsPerfect);
constinit const KeywordSet VBScriptKeywordSet = MakeSet(VBScriptKeywordsPerfect);
constinit const KeywordSet VisualBasicKeywordSet = MakeSet(VisualBasicKeywordsPerfect);

// The words as listed, for callers that want to go through them and not look one up. The span
// refers to a static array and stays valid for the whole run.
std::span<const std::string_view> KeywordTable(TSourceLanguage Language) {
    switch (Language) {
    case slAssembler: return AssemblerKeywords;
    case slCpp: return CppKeywords;
    case slJava: return JavaKeywords;
    case slJavaScript: return JavaScriptKeywords;
    case slPascal: return PascalKeywords;
    case slVBScript: return VBScriptKeywords;
    case slVisualBasic: return VisualBasicKeywords;
    // An empty span for any language without a list, so a loop over the result simply does
    // nothing.
    default: return {};
    }
}

// Looks Word up in the set of the given language. The sets ignore case, as the tables do not
// distinguish it.
bool IsKeyword(TSourceLanguage Language, std::string_view Word) {
    switch (Language) {
    case slAssembler: return AssemblerKeywordSet.Contains(Word);
    case slCpp: return Word.front() == '#' || CppKeywordSet.Contains(Word);
    case slJava: return JavaKeywordSet.Contains(Word);
    case slJavaScript: return JavaScriptKeywordSet.Contains(Word);
    case slPascal: return PascalKeywordSet.Contains(Word);
    case slVBScript: return VBScriptKeywordSet.Contains(Word);
    case slVisualBasic: return VisualBasicKeywordSet.Contains(Word);
    // A language without a set has no keywords, in agreement with the empty span from
    // KeywordTable.
    default: return false;
    }
}

} // namespace kavro
