#include "Keywords.h"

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

// The slots of a table: a power of two at least twice the number of entries.
template <std::size_t N>
constexpr std::size_t CapacityFor() {
    std::size_t capacity = 1;
    while (capacity < 2 * N)
        capacity *= 2;
    return capacity;
}

template <std::size_t Capacity, std::size_t N>
constexpr std::array<KeywordSet::Slot, Capacity> BuildSlots(const std::string_view (&words)[N]) {
    std::array<KeywordSet::Slot, Capacity> slots{};
    for (std::string_view word : words) {
        KeywordSet::Slot slot{};
        for (std::size_t i = 0; i < word.size(); ++i)
            slot.Upper[i] = UpperAsciiChar(word[i]);
        slot.Length = static_cast<std::uint8_t>(word.size());
        std::size_t i = KeywordSet::Hash(word.front(), word.back(), word.size()) & (Capacity - 1);
        while (slots[i].Length != 0)
            i = (i + 1) & (Capacity - 1);
        slots[i] = slot;
    }
    return slots;
}

template <std::size_t N>
constexpr std::uint32_t LengthsOf(const std::string_view (&words)[N]) {
    std::uint32_t lengths = 0;
    for (std::string_view word : words)
        lengths |= std::uint32_t{1} << word.size();
    return lengths;
}

template <std::size_t N>
constexpr bool AllUsable(const std::string_view (&words)[N]) {
    for (std::string_view word : words)
        if (word.empty() || word.size() > MaxKeywordLength) return false;
    return true;
}

static_assert(AllUsable(AssemblerKeywords) && AllUsable(CppKeywords) && AllUsable(JavaKeywords) &&
              AllUsable(JavaScriptKeywords) && AllUsable(PascalKeywords) &&
              AllUsable(VBScriptKeywords) && AllUsable(VisualBasicKeywords));

#define KAVRO_KEYWORD_SLOTS(table)                                                                 \
    constexpr auto table##Slots = BuildSlots<CapacityFor<std::size(table)>()>(table)

KAVRO_KEYWORD_SLOTS(AssemblerKeywords);
KAVRO_KEYWORD_SLOTS(CppKeywords);
KAVRO_KEYWORD_SLOTS(JavaKeywords);
KAVRO_KEYWORD_SLOTS(JavaScriptKeywords);
KAVRO_KEYWORD_SLOTS(PascalKeywords);
KAVRO_KEYWORD_SLOTS(VBScriptKeywords);
KAVRO_KEYWORD_SLOTS(VisualBasicKeywords);
#undef KAVRO_KEYWORD_SLOTS

template <std::size_t Capacity, std::size_t N>
constexpr KeywordSet MakeSet(const std::array<KeywordSet::Slot, Capacity>& slots,
                             const std::string_view (&words)[N]) {
    return KeywordSet(slots.data(), static_cast<std::uint32_t>(Capacity), LengthsOf(words));
}

} // namespace

constinit const KeywordSet AssemblerKeywordSet = MakeSet(AssemblerKeywordsSlots, AssemblerKeywords);
constinit const KeywordSet CppKeywordSet = MakeSet(CppKeywordsSlots, CppKeywords);
constinit const KeywordSet JavaKeywordSet = MakeSet(JavaKeywordsSlots, JavaKeywords);
constinit const KeywordSet JavaScriptKeywordSet =
    MakeSet(JavaScriptKeywordsSlots, JavaScriptKeywords);
constinit const KeywordSet PascalKeywordSet = MakeSet(PascalKeywordsSlots, PascalKeywords);
constinit const KeywordSet VBScriptKeywordSet = MakeSet(VBScriptKeywordsSlots, VBScriptKeywords);
constinit const KeywordSet VisualBasicKeywordSet =
    MakeSet(VisualBasicKeywordsSlots, VisualBasicKeywords);

std::span<const std::string_view> KeywordTable(TSourceLanguage Language) {
    switch (Language) {
    case slAssembler: return AssemblerKeywords;
    case slCpp: return CppKeywords;
    case slJava: return JavaKeywords;
    case slJavaScript: return JavaScriptKeywords;
    case slPascal: return PascalKeywords;
    case slVBScript: return VBScriptKeywords;
    case slVisualBasic: return VisualBasicKeywords;
    default: return {};
    }
}

bool IsKeyword(TSourceLanguage Language, std::string_view Word) {
    switch (Language) {
    case slAssembler: return AssemblerKeywordSet.Contains(Word);
    case slCpp: return Word.front() == '#' || CppKeywordSet.Contains(Word);
    case slJava: return JavaKeywordSet.Contains(Word);
    case slJavaScript: return JavaScriptKeywordSet.Contains(Word);
    case slPascal: return PascalKeywordSet.Contains(Word);
    case slVBScript: return VBScriptKeywordSet.Contains(Word);
    case slVisualBasic: return VisualBasicKeywordSet.Contains(Word);
    default: return false;
    }
}

} // namespace kavro
