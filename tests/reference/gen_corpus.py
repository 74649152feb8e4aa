#!/usr/bin/env python3
"""Generates small random sources for the differential test, seeded and reproducible.

    gen_corpus.py OUTDIR [--per-language N] [--seed S]

OUTDIR/batch/ holds files whose names differ in their stem, so that a batch run can write every
page into one folder: every language's extensions in several letter cases, plus .txt, names
without an extension, names ending in a bare dot, and extensions no language has.
Every language also gets UTF-8 sources (Czech, Japanese, arrows, emoji between the tokens), some
of them spoilt at the end or in the middle (a stray byte, a character cut at the end, an overlong
form, a surrogate, a code point above U+10FFFF) or led by a byte-order mark, and one UTF-8 source
has a character astride every power of two from 4 KiB to 256 KiB.
OUTDIR/single/ holds files with names that a batch line cannot carry or that test the page title
and the detection rules (wildcard characters, "&", "<", "%s", UTF-8 and invalid UTF-8, "\\", ":",
";" in the extension, a folder whose name has a dot, the bytes Windows-1250 leaves undefined, U+FFFE
and U+FFFF); they are converted one by one.

The text is dense in what the scanners care about: both quotes, backslashes, comment delimiters
of every language, braces, "#", "$", digits, asm/end/rem in all cases, keywords, TABs, CR alone,
CR LF, Ctrl+Z at line starts and elsewhere, bytes from 0x80 (the five that Windows-1250 leaves
undefined among them), "&", "<", ">", lines that end inside strings and comments, empty lines,
missing final line ends, long words and lines.
"""

import argparse
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import kavroref as k  # noqa: E402

EXTENSIONS = {
    k.slAssembler: [".asm", ".ASM", ".Asm"],
    k.slCpp: [".c", ".cpp", ".h", ".hpp", ".C", ".CPP", ".H", ".Hpp"],
    k.slJava: [".java", ".JAVA", ".Java"],
    k.slJavaScript: [".js", ".JS", ".Js"],
    k.slPascal: [".pas", ".dpr", ".dpk", ".PAS", ".Dpk", ".DPR"],
    k.slVBScript: [".vbs", ".VBS", ".Vbs"],
    k.slVisualBasic: [".bas", ".BAS", ".Bas"],
    k.slText: [".txt", ".TXT", ".Txt", ""],
}
UNKNOWN_EXTENSIONS = [".", ".htm", ".pp", ".inc", ".xyz", ".cc", ".tx", ".txtx", ".jav", ".as"]

COMMON = [
    b" ", b" ", b" ", b"  ", b"\t", b"\t\t", b"'", b'"', b"\\", b"\\\\", b'\\"', b"\\'",
    b"//", b"/*", b"*/", b"(*", b"*)", b"(*)", b"/*/", b"(", b")", b"{", b"}", b"#", b"$", b"&",
    b"&&", b"<", b">", b"<>", b";", b":", b":=", b",", b".", b"=", b"+", b"-", b"*", b"/", b"!",
    b"?", b"@", b"@@", b"[", b"]", b"%", b"^", b"|", b"~", b"`", b"_", b"\x7f", b"\x01", b"\r",
    b"\x1a", b"\x00", b"\x0c", b"\x1b", b"\xe8", b"\xc3\xa9", b"\xff", b"\x80", b"\xa0", b"\x9a",
    b"\x81", b"\x83\x88", b"\x90\x98",
    b"0", b"10", b"0x1F", b"$FF", b"0FFh", b"FFh", b"1e5", b"3.14", b"9abc", b"$", b"$x",
    b"x", b"foo", b"_Name", b"a1", b"x1", b"a|b", b"a%b", b"a\\b", b"don't",
    b"asm", b"ASM", b"Asm", b"aSm", b"_asm", b"__asm", b"end", b"END", b"End", b"eNd", b"rem",
    b"REM", b"Rem", b"Remark", b"#include", b"#define", b"#13#10", b"#$0D", b"&H1F", b"begin",
    b"If", b"then", b"dim", b"mov", b"MOV", b"loop:", b"int", b"class", b"var", b"function",
    b"asm{", b"{asm}", b"end;", b"*/*", b"*//", b"/**/", b"(**)", b"*)*)", b"\"\"", b"''",
    b"'\"'", b"\"'\"", b"/\r/", b"*\r)", b"(\r*", b"\\\r\"",
]

SPECIFIC = {
    k.slAssembler: [b";", b"; c", b"//", b"'", b'"', b"\t", b"mov\t", b"db 'It''s'", b"0FFh",
                    b"@@l:", b"\\'", b'\\"'],
    k.slCpp: [b"asm {", b"asm", b"{", b"}", b"/*", b"*/", b"//", b'"', b'\\"', b"#include <a.h>",
              b"#", b"__asm", b"'\"'", b"{ {", b"} }", b"asm asm {", b"} asm }"],
    k.slJava: [b"/*", b"*/", b"//", b'"', b'\\"', b"'\"'", b"$id", b"@Override"],
    k.slJavaScript: [b"/*", b"*/", b"//", b'"', b"'", b"\\'", b'\\"', b"$id"],
    k.slPascal: [b"{", b"}", b"(*", b"*)", b"//", b"'", b"''", b"#13", b"#$0D", b"asm", b"end",
                 b"END;", b"begin"],
    k.slVBScript: [b"'", b'"', b'""', b"Rem", b"REM", b"&H", b"End If", b"Dim"],
    k.slVisualBasic: [b"'", b'"', b'""', b"Rem", b"REM", b"rem", b"&H", b"End Sub", b"Dim"],
    k.slText: [b"(", b")", b'"', b"1st", b"$5", b"(555)", b"x1"],
}

LONG = [b"a" * 300, b"#" + b"z" * 300, b"$" + b"q" * 300, b"9" * 300, b"asm" + b"x" * 200,
        b"end" + b"y" * 200, b"remx" + b"r" * 200, b"\xe8" * 300, b"\t" * 100, b" " * 300,
        b"*" * 100, b"/" * 101, b"&" * 50]

UTF8_WORDS = [w.encode() for w in [
    "Příliš", "žluťoučký", "kůň", "úpěl", "ďábelské", "ódy", "naïve", "→", "←", "日本", "語",
    "テキスト", "😀", "€", "λ", "Ωmega", "Straße", "ĽŠČŤŽ", "\u00a0", "a\u0301", "\ufeff",
    "«»", "„“", "’", "—", "\U0010ffff", "\u0080", "\u07ff", "\u0800", "\uffff", "\U00010000",
    "\ufffe", "\uffef", "\ufffd", "\u0081\u0098",
]]
# Ways to spoil a UTF-8 source: bytes that no well-formed UTF-8 text holds.
UTF8_FAULTS = [b"\xe8", b"\xff", b"\x80", b"\xc3", b"\xe6\x97", b"\xf0\x9f\x98", b"\xc0\xaf",
               b"\xe0\x80\xaf", b"\xf0\x80\x80\xaf", b"\xed\xa0\x80", b"\xed\xbf\xbf",
               b"\xf4\x90\x80\x80", b"\xf5\x80\x80\x80", b"\xc3\x28"]
BOM = b"\xef\xbb\xbf"

LINE_ENDS = [b"\n"] * 10 + [b"\r\n"] * 6 + [b"\r"] + [b"\n\n"] + [b"\r\r\n"]


class Generator:
    def __init__(self, seed):
        self.rnd = random.Random(seed)
        self.keywords = {lang: sorted(words) for lang, words in k.KEYWORDS.items()}
        self.all_keywords = sorted(set().union(*k.KEYWORDS.values()))

    def token(self, language):
        r = self.rnd.random()
        if r < 0.30:
            return self.rnd.choice(COMMON)
        if r < 0.55:
            return self.rnd.choice(SPECIFIC[language])
        if r < 0.80:
            words = self.keywords.get(language) or self.all_keywords
            return self.case(self.rnd.choice(words))
        if r < 0.95:
            return self.case(self.rnd.choice(self.all_keywords))
        if r < 0.997:
            return bytes(self.rnd.randrange(256) for _ in range(self.rnd.randint(1, 4)))
        return self.rnd.choice(LONG)

    def case(self, word):
        r = self.rnd.random()
        if r < 0.4:
            return word.lower()
        if r < 0.7:
            return word
        return bytes(c ^ 0x20 if 0x41 <= c <= 0x5A and self.rnd.random() < 0.5 else c
                     for c in word.lower())

    def line(self, language):
        parts = []
        for _ in range(self.rnd.choice([0, 1, 2, 3, 4, 6, 8, 10, 14])):
            parts.append(self.token(language))
            if self.rnd.random() < 0.7:
                parts.append(self.rnd.choice([b" ", b" ", b" ", b"\t", b"(", b";", b"."]))
        return b"".join(parts)

    def source(self, language):
        r = self.rnd.random()
        if r < 0.02:
            return self.rnd.choice([b"", b"\n", b"\r", b"\r\n", b"\x1a", b"\x1a\nx", b"x",
                                    b"\n\n\n", b"&", b"'", b'"', b"{", b"(*", b"/*"])
        out = []
        for _ in range(self.rnd.randint(1, 40)):
            out.append(self.line(language))
            out.append(self.rnd.choice(LINE_ENDS))
        if self.rnd.random() < 0.03:
            # Ctrl+Z first in a line ends the source; what follows must not show in the page.
            at = self.rnd.randrange(len(out) // 2 + 1) * 2
            out.insert(at, self.rnd.choice([b"\x1a", b"\x1arest", b"\r\x1a", b"\x1a\x1a"]) + b"\n")
        data = b"".join(out)
        if self.rnd.random() < 0.3:
            data = data.rstrip(b"\r\n")  # no final line end
        return data

    def utf8_token(self, language):
        while True:
            token = self.token(language)
            if self.rnd.random() < 0.3:
                return self.rnd.choice(UTF8_WORDS)
            try:
                token.decode("utf-8")
                return token
            except UnicodeDecodeError:
                pass

    def utf8_source(self, language):
        """Well-formed UTF-8 with letters beyond ASCII; now and then spoilt or led by a BOM."""
        out = []
        for _ in range(self.rnd.randint(1, 30)):
            for _ in range(self.rnd.choice([0, 1, 2, 4, 6, 10])):
                out.append(self.utf8_token(language))
                out.append(self.rnd.choice([b" ", b" ", b"\t", b"(", b";"]))
            out.append(self.rnd.choice(LINE_ENDS))
        out.insert(self.rnd.randrange(len(out) + 1), self.rnd.choice(UTF8_WORDS[:20]))
        data = b"".join(out)
        r = self.rnd.random()
        if r < 0.15:
            data += self.rnd.choice(UTF8_FAULTS)  # at the very end
        elif r < 0.25:
            # in the middle, before a line end, which always stands between characters
            ends = [i for i, c in enumerate(data) if c == 0x0A] or [len(data)]
            at = self.rnd.choice(ends)
            data = data[:at] + self.rnd.choice(UTF8_FAULTS) + data[at:]
        elif r < 0.35:
            data = BOM + data
        return data

    def utf8_boundary_source(self):
        """Text with a three-byte character astride every power of two from 4 KiB to 256 KiB."""
        out = bytearray()
        size = 4096
        while size <= 262144:
            while len(out) < size - 80:
                out += b" ".join(self.rnd.choice(UTF8_WORDS) for _ in range(6)) + b"\n"
            out += b"x" * (size - 1 - len(out)) + "日".encode()
            size *= 2
        return bytes(out) + b"\n"

    def boundary_source(self, language):
        """About 140 KB with delimiters, keywords and line ends astride 4 KiB ... 128 KiB."""
        straddles = [b"\r\n", b"*/", b"*)", b"(*", b"/*", b"//", b"asm", b"end", b"rem",
                     b'\\"', b"&&", b"\r\r\n", b"begin", b"\n\x1a"]
        out = bytearray()
        size = 4096
        index = 0
        while size <= 131072:
            while len(out) < size - 40:
                out += self.line(language) + self.rnd.choice(LINE_ENDS)
            s = straddles[index % len(straddles)]
            index += 1
            pad = size - len(s) // 2 - len(out) - 1
            out += b"x" * max(pad, 0) + b" " + s + b" "
            size *= 2
        return bytes(out)


def odd_names():
    """Names for one-by-one conversion: (relative path as bytes, language of its text)."""
    names = [
        b"a&b<c>d.c", b"100%s%d.pas", b"sp ace.js", b'quote"s.java', b"apos's.bas",
        "čeština.txt".encode(), "λx.vbs".encode(), "emoji😀.asm".encode(),
        b"\xe8\xe9.txt", b"mix\xc3.c", b"back\\slash.c", b"x.c\\y", b"co:lon.h", b"x.c:y",
        b"a.cpp;*.h", b"a.h;*.hpp", b"a.c;", b"star*.pas", b"ques?.txt", b"noext", b"bare.",
        b".hidden.pas", b".c", b".txt", b"x.c.txt", b"x.txt.c", b"tab\tname.c", b"new\nline.c",
        "€uro.txt".encode(), "ĽĹľĺ.txt".encode(), b"\xc2\x81.txt", "\ufffd.txt".encode(),
        b"A.PAS", b"ctrl\x01.c", b"amp&amp;.c", b"lt<.txt", b"UNIT1.PAS", b"page.htm",
        b"dir.c/readme", b"dir.c/x.h", b"dir.c/y.", b"%.txt",
        b"und\x81\x83\x88\x90\x98.txt", "nonchar\ufffe\uffff.c".encode(),
        "c1\u0081\u0098.pas".encode(),
    ]
    languages = [k.slCpp, k.slPascal, k.slJavaScript, k.slJava, k.slVisualBasic, k.slText,
                 k.slVBScript, k.slAssembler]
    return [(name, languages[i % len(languages)]) for i, name in enumerate(names)]


def generate(outdir, per_language=200, seed=1):
    gen = Generator(seed)
    batch = os.path.join(os.fsencode(outdir), b"batch")
    single = os.path.join(os.fsencode(outdir), b"single")
    os.makedirs(batch, exist_ok=True)
    os.makedirs(os.path.join(single, b"dir.c"), exist_ok=True)
    count = 0

    def write(path, data):
        with open(path, "wb") as f:
            f.write(data)

    for language in sorted(EXTENSIONS):
        tag = k.LANGUAGE_NAMES[language]
        for i in range(per_language):
            ext = EXTENSIONS[language][i % len(EXTENSIONS[language])]
            write(os.path.join(batch, b"%s%04d%s" % (tag.encode(), i, ext.encode())),
                  gen.source(language))
            count += 1
        ext = EXTENSIONS[language][0]
        write(os.path.join(batch, b"%sboundary%s" % (tag.encode(), ext.encode())),
              gen.boundary_source(language))
        count += 1
    for i in range(max(per_language // 4, len(UNKNOWN_EXTENSIONS))):
        ext = UNKNOWN_EXTENSIONS[i % len(UNKNOWN_EXTENSIONS)]
        language = sorted(EXTENSIONS)[i % len(EXTENSIONS)]
        write(os.path.join(batch, b"unknown%04d%s" % (i, ext.encode())), gen.source(language))
        count += 1
    for name, language in odd_names():
        write(os.path.join(single, name), gen.source(language))
        count += 1
    for language in sorted(EXTENSIONS):
        tag = k.LANGUAGE_NAMES[language]
        for i in range(max(per_language // 8, 4)):
            ext = EXTENSIONS[language][i % len(EXTENSIONS[language])]
            write(os.path.join(batch, b"utf8%s%04d%s" % (tag.encode(), i, ext.encode())),
                  gen.utf8_source(language))
            count += 1
    write(os.path.join(batch, b"utf8boundary.txt"), gen.utf8_boundary_source())
    count += 1
    for name, language in utf8_names():
        write(os.path.join(single, name), gen.utf8_source(language))
        count += 1
    return count


def utf8_names():
    """UTF-8 sources whose names test the title of a UTF-8 page."""
    return [("čeština-utf8.txt".encode(), k.slText), ("λ&<x>.vbs".encode(), k.slVBScript),
            (b"cp1250-\xe8\xe9.pas", k.slPascal), ("日本.c".encode(), k.slCpp),
            ("nonchar\ufffe\uffff-utf8.txt".encode(), k.slText),
            ("c1\u0090-utf8.js".encode(), k.slJavaScript)]


def main(argv=None):
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("outdir")
    p.add_argument("--per-language", type=int, default=200)
    p.add_argument("--seed", type=int, default=1)
    a = p.parse_args(argv)
    n = generate(a.outdir, a.per_language, a.seed)
    print(f"{n} files in {a.outdir}")


if __name__ == "__main__":
    main()
