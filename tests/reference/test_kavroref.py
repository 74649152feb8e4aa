#!/usr/bin/env python3
"""Self-checks of the reference conversion against hand-worked pages and markup."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import kavroref as k  # noqa: E402

# Visible markup, so that a scanner result reads as a token dump.
DUMP = [b"[N]", b"[/N]", b"[K]", b"[/K]", b"[C]", b"[/C]", b"[S]", b"[/S]", b"[#]", b"[/#]",
        b"[A]", b"[/A]"]


def dump(language, source):
    """The converted lines, without their CR LF ends, joined by "|"; what the end of the source
    closes follows a last "|"."""
    text = k.scan(language, source).render(DUMP).replace(b"\r\n", b"|")
    return text[:-1] if text.endswith(b"|") else text


class ScannerTest(unittest.TestCase):
    CASES = [
        # language, source, converted lines joined by "|"
        (k.slPascal, b"if a<10 then", b"[K]if[/K] a&lt;[#]10[/#] [K]then[/K]"),
        (k.slPascal, b"x := 'a<b'; {c}", b"x := '[S]a&lt;b[/S]'; [C]{c}[/C]"),
        (k.slPascal, b"asm\n  mov eax, 1\nend;",
         b"[K]asm[/K][A]|  mov eax, [#]1[/#]|[/A][K]end[/K];"),
        (k.slPascal, b"(*) x", b"[C](*)[/C] x"),
        (k.slPascal, b"{ (* } *) x", b"[C]{ (* }[/C] *) x"),
        (k.slPascal, b"(* } { *)x", b"[C](* } { *)[/C]x"),
        (k.slPascal, b"'{x}' {'}", b"'[S]{x}[/S]' [C]{'}[/C]"),
        (k.slPascal, b"#13#10 $FF 1.5 _Name", b"[S]#13#10[/S] [#]$FF[/#] [#]1[/#].[#]5[/#] _Name"),
        (k.slPascal, b"'It''s'", b"'[S]It[/S]''[S]s[/S]'"),
        (k.slPascal, b"asm and end and", b"[K]asm[/K][A] and [/A][K]end[/K] [K]and[/K]"),
        (k.slPascal, b"asm {END} 'end' END", b"[K]asm[/K][A] [C]{END}[/C] '[S]end[/S]' [/A][K]END[/K]"),
        (k.slPascal, b"asm // end\nEnd", b"[K]asm[/K][A] [C]// end[/C]|[/A][K]End[/K]"),
        (k.slPascal, b"{ // }x", b"[C]{ // }[/C]x"),
        (k.slPascal, b"{a\n\nb}", b"[C]{a||b}[/C]"),
        (k.slPascal, b"'a\nb' c", b"'[S]a|b[/S]' c"),
        (k.slPascal, b"BEGIN Begin \tbegin b\xe9gin",
         b"[K]BEGIN[/K] [K]Begin[/K] \t[K]begin[/K] b\xe9gin"),
        (k.slPascal, b"\tx\t:=\t1;", b"\tx\t:=\t[#]1[/#];"),
        (k.slCpp, b'printf("a<b"); // done', b'printf("[S]a&lt;b[/S]"); [C]// done[/C]'),
        (k.slCpp, b"asm { mov eax, 0 }", b"[K]asm[/K] {[A] mov eax, [#]0[/#] [/A]}"),
        (k.slCpp, b"asm { push eax { pop eax } } int",
         b"[K]asm[/K] {[A] push eax { pop eax } [/A]} [K]int[/K]"),
        (k.slCpp, b"asm int 3 } int", b"[K]asm[/K] int [#]3[/#] } [K]int[/K]"),
        (k.slCpp, b"asm { asm { } int } x", b"[K]asm[/K] {[A] asm { } int [/A]} x"),
        (k.slCpp, b"asm { /* c", b"[K]asm[/K] {[A] [C]/* c|[/C][/A]"),
        (k.slCpp, b"asm x", b"[K]asm[/K] x"),
        (k.slPascal, b"asm asm end", b"[K]asm[/K][A] asm [/A][K]end[/K]"),
        (k.slPascal, b"asm 'x", b"[K]asm[/K][A] '[S]x|[/S][/A]"),
        (k.slText, b"(a", b"[C](a|[/C]"),
        (k.slCpp, b"_asm { int }", b"[K]_asm[/K] { [K]int[/K] }"),
        (k.slCpp, b"/*/ x", b"[C]/*/[/C] x"),
        (k.slCpp, b"/*a*//b", b"[C]/*a*/[/C][C]/b[/C]"),
        (k.slCpp, b'"/*" /* " */', b'"[S]/*[/S]" [C]/* " */[/C]'),
        (k.slCpp, b'"a\\"b" "c\\\\"d"', b'"[S]a\\"b[/S]" "[S]c\\\\"d[/S]"'),
        (k.slCpp, b'x = "a\\\n"b', b'x = "[S]a\\|[/S]"b'),
        (k.slCpp, b"c = '\"'; x", b"c = '\"[S]'; x|[/S]"),
        (k.slCpp, b"#include <stdio.h>", b"[K]#include[/K] &lt;stdio.h&gt;"),
        (k.slCpp, b"# #define\tint", b"[K]#[/K] [K]#define[/K]\t[K]int[/K]"),
        (k.slCpp, b"\treturn\t0;", b"\t[K]return[/K]\t[#]0[/#];"),
        (k.slVisualBasic, b"\tRem x", b"\t[C]Rem x[/C]"),
        (k.slCpp, b"/* a\nb */ c", b"[C]/* a|b */[/C] c"),
        (k.slJava, b"#include $x 'a' \"b\"", b"#include [#]$x[/#] 'a' \"[S]b[/S]\""),
        (k.slJava, b"asm { int }", b"asm { [K]int[/K] }"),
        (k.slJavaScript, b"var s = 'a\"b' + \"it's\";",
         b"[K]var[/K] s = '[S]a\"b[/S]' + \"[S]it's[/S]\";"),
        (k.slJavaScript, b"'a\\'b' $x", b"'[S]a\\'b[/S]' [#]$x[/#]"),
        (k.slAssembler, b"start:\tmov\tax, 0FFh ; init",
         b"start:\t[K]mov[/K]\tax, [#]0FFh[/#] [C]; init[/C]"),
        (k.slAssembler, b"db 'It''s'", b"db '[S]It[/S]''[S]s[/S]'"),
        (k.slAssembler, b"db \"a;b//'c\" ; \"x", b"db \"[S]a;b//'c[/S]\" [C]; \"x[/C]"),
        (k.slAssembler, b"loop: MOV FFh @@x:", b"[K]loop[/K]: [K]MOV[/K] FFh @@x:"),
        (k.slAssembler, b"// c\nnop", b"[C]// c[/C]|[K]nop[/K]"),
        (k.slAssembler, b"db 'a\nb'", b"db '[S]a|b[/S]'"),
        (k.slVisualBasic, b"If x > 1 Then ' check",
         b"[K]If[/K] x &gt; [#]1[/#] [K]Then[/K] [C]' check[/C]"),
        (k.slVisualBasic, b"Rem hi dim\nREM\nRemark x", b"[C]Rem hi dim[/C]|[C]REM[/C]|Remark x"),
        (k.slVisualBasic, b"\"Rem ' x\" 'rem", b"\"[S]Rem ' x[/S]\" [C]'rem[/C]"),
        (k.slVisualBasic, b"x = &H1F", b"x = &amp;H1F"),
        (k.slVisualBasic, b"\"a\nb\" dim", b"\"[S]a|b[/S]\" [K]dim[/K]"),
        (k.slVBScript, b"Rem dim x", b"[K]Rem[/K] [K]dim[/K] x"),
        (k.slVBScript, b"DIM Dim dim ' c", b"[K]DIM[/K] [K]Dim[/K] [K]dim[/K] [C]' c[/C]"),
        (k.slText, b'Call (555) 123 "now"', b'Call [C](555)[/C] [#]123[/#] "[S]now[/S]"'),
        (k.slText, b"(a (b) c)", b"[C](a (b)[/C] c)"),
        (k.slText, b") \"(\" (\")", b") \"[S]([/S]\" [C](\")[/C]"),
        (k.slText, b"1st 2nd x1 $5 don't", b"[#]1st[/#] [#]2nd[/#] x1 [#]$5[/#] don't"),
        (k.slText, b"(a\nb) c", b"[C](a|b)[/C] c"),
        (k.slText, b"a+b a|b a%b a\\b", b"a+b a|b a%b a\\b"),
        (k.slText, b"&&", b"&amp;&amp;"),
        (k.slText, b"\x80\xff<>", b"\x80\xff&lt;&gt;"),
    ]

    def test_cases(self):
        for language, source, expected in self.CASES:
            with self.subTest(language=language, source=source):
                self.assertEqual(dump(language, source), expected)

    def test_skip_count_survives_the_line_end(self):
        # "&" at a line end leaves SkipCount at 1; the next line's first separator is copied.
        self.assertEqual(dump(k.slText, b"a&\n b"), b"a&amp;| b")
        # "*)" at the line end: the ")" is suppressed, nothing of the next line is lost.
        self.assertEqual(dump(k.slPascal, b"(*x*)\n(y"), b"[C](*x*)[/C]|(y")

    def test_empty_lines_and_empty_source(self):
        self.assertEqual(k.scan(k.slCpp, b"").render(DUMP), b"")
        self.assertEqual(k.scan(k.slCpp, b"\n\n").render(DUMP), b"\r\n\r\n")
        self.assertEqual(dump(k.slAssembler, b";\n"), b"[C];[/C]")

    def test_keyword_tables(self):
        for language, size in k.KEYWORD_TABLE_SIZES.items():
            self.assertEqual(len(k.KEYWORDS[language]), size, language)
        self.assertTrue(k.is_keyword(k.slCpp, b"#"))
        self.assertFalse(k.is_keyword(k.slJava, b"#include"))
        self.assertTrue(k.is_keyword(k.slVBScript, b"endif"))
        self.assertTrue(k.is_keyword(k.slVisualBasic, b"RANDOMIZE"))


class LineReadingTest(unittest.TestCase):
    CASES = [
        (b"", []),
        (b"\n", [b""]),
        (b"a\nb", [b"a", b"b"]),
        (b"a\r\nb\r\n", [b"a", b"b"]),
        (b"a\rb\rc\r", [b"abc"]),
        (b"a\r\r\n\rb", [b"a", b"b"]),
        (b"a\n\x1ab\nc", [b"a"]),
        (b"\x1a", []),
        (b"a\n\r\x1ab", [b"a"]),
        (b"x\x1a\ny\x1a", [b"x\x1a", b"y\x1a"]),
        (b"\r", [b""]),
    ]

    def test_cases(self):
        for data, lines in self.CASES:
            with self.subTest(data=data):
                self.assertEqual(k.read_lines(data), lines)


class DetectionTest(unittest.TestCase):
    CASES = [
        (b"readme", k.slText), (b"notes.", k.slUnknown), (b"UNIT1.PAS", k.slPascal),
        (b"x.Dpk", k.slPascal), (b"a.h", k.slCpp), (b"a.HPP", k.slCpp), (b"a.txt", k.slText),
        (b"page.htm", k.slUnknown), (b"x.asm", k.slAssembler), (b"x.bas", k.slVisualBasic),
        (b"x.vbs", k.slVBScript), (b"x.js", k.slJavaScript), (b"X.Java", k.slJava),
        (b"x.dpr", k.slPascal), (b"x.pp", k.slUnknown), (b"x.inc", k.slUnknown),
        (b"/tmp/dir.c/readme", k.slText), (b"dir.c\\readme", k.slUnknown), (b"a.c:b", k.slUnknown),
        (b"a:b.txt", k.slText), (b"a\\b.pas", k.slPascal),
        (b"a\\b.c", k.slCpp), (b"a.cpp;*.h", k.slCpp), (b"a.c;", k.slUnknown),
        (b".c", k.slCpp), (b"x.", k.slUnknown), (b"x.tx", k.slUnknown),
    ]

    def test_cases(self):
        for name, language in self.CASES:
            with self.subTest(name=name):
                self.assertEqual(k.detect_language(name), language)


def style_of(**fields):
    """Six categories at the style file defaults, category 0 given the fields."""
    style = k.load_style(None)
    for name, value in fields.items():
        setattr(style[0], name, value)
    return style


RED = 0x0000FF


class MarkupTest(unittest.TestCase):
    def pair(self, method, xhtml=False, **fields):
        return k.build_markup(style_of(**fields), method, xhtml).pairs[0]

    def test_keyword_bold_red(self):
        style = k.load_style(None)
        style[k.hiKeyword].FontStyleB = True
        style[k.hiKeyword].FontColor = RED
        m = k.build_markup(style, k.hmHtmlTags)
        self.assertEqual(m.pairs[1], (b'<b><font color="#FF0000">', b"</font></b>"))
        m = k.build_markup(style, k.hmCssStyle)
        self.assertEqual(m.pairs[1],
                         (b'<SPAN style="color : #FF0000;font-weight : bold;">', b"</SPAN>"))
        m = k.build_markup(style, k.hmCssClass)
        self.assertEqual(m.sheet,
                         b".KlicoveSlovo {\r\n     color : #FF0000;\r\n     font-weight : bold;}")
        self.assertEqual(m.pairs[1], (b'<span class="KlicoveSlovo">', b"</span>"))
        self.assertEqual(m.pairs[0], (b"", b""))
        self.assertIn(b"</title>\r\n<style><!--\r\n.KlicoveSlovo {", m.prologue)
        self.assertTrue(m.prologue.endswith(b"font-weight : bold;}\r\n// -->\r\n</style>\r\n</head>\r\n"
                                            b"<body><pre>"))

    def test_category_pairs(self):
        cases = [
            # method, fields, expected pair of category 0
            (k.hmHtmlTags, dict(BorderSize=b"1", BorderStyle=b"solid"),
             (b'<font style="border : 1px solid;">', b"</font>")),
            (k.hmCssStyle, dict(BorderSize=b"1", BorderStyle=b"solid"),
             (b'<SPAN style="border : 1px solid;">', b"</SPAN>")),
            (k.hmHtmlTags, dict(BorderStyle=b"solid"), (b'<font style="">', b"</font>")),
            (k.hmCssStyle, dict(BorderStyle=b"solid"), (b"", b"")),
            (k.hmCssClass, dict(BorderStyle=b"solid"), (b"", b"")),
            (k.hmHtmlTags, {}, (b"<font>", b"</font>")),
            (k.hmHtmlTags, dict(FontUseColor=False), (b"", b"")),
            (k.hmHtmlTags, dict(FontUseColor=False, BackgroundBlock=True),
             (b'<span style="display : block;">', b"</span>")),
            (k.hmCssStyle, dict(BackgroundBlock=True), (b'<SPAN style="display : block;">', b"</SPAN>")),
            (k.hmHtmlTags, dict(FontUseColor=False, FontColor=RED),
             (b'<font color="#FF0000">', b"</font>")),
            (k.hmCssStyle, dict(FontUseColor=False, FontColor=RED),
             (b'<SPAN style="color : #FF0000;">', b"</SPAN>")),
            (k.hmCssStyle, dict(BorderUseColor=True, BorderStyle=b"solid"),
             (b'<SPAN style="border : solid #000000;">', b"</SPAN>")),
            (k.hmHtmlTags, dict(FontStyleB=True, FontStyleI=True, FontColor=RED),
             (b'<b><i><font color="#FF0000">', b"</font></i></b>")),
            (k.hmHtmlTags, dict(FontStyleS=True, FontStyleU=True, FontUseColor=False),
             (b'<u><span style="text-decoration : line-through;">', b"</span></u>")),
            (k.hmCssStyle, dict(FontSize=b"2", FontStyleI=True, FontStyleU=True, FontStyleS=True,
                                BackgroundUseColor=True, BackgroundColor=0x563412),
             (b'<SPAN style="font-style : italic;font-size : 2em;text-decoration : underline '
              b'line-through;background-color : #123456;">', b"</SPAN>")),
            (k.hmCssStyle, dict(FontStyleB=True, FontStyleS=True),
             (b'<SPAN style="font-weight : bold;text-decoration : line-through;">', b"</SPAN>")),
            (k.hmHtmlTags, dict(FontName=b"a\"b&c<d>", FontSize=b"3\"", BorderSize=b"<1>"),
             (b'<font face="a&quot;b&amp;c&lt;d&gt;" size="3&quot;" style="border : &lt;1&gt;px ;">',
              b"</font>")),
            # A font name is CSS in a style attribute: escaped for CSS, then nothing is left for
            # the attribute to escape.
            (k.hmCssStyle, dict(FontName=b"x\"y"), (b'<SPAN style="font-family : x\\22 y;">', b"</SPAN>")),
            (k.hmHtmlTags, dict(FontName=b"a;{b}'\\\t"),
             (b'<font face="a&#59;&#123;b&#125;&#39;&#92;&#9;">', b"</font>")),
            (3, dict(FontStyleB=True), (b"", b"")),
            (255, dict(FontStyleB=True), (b"", b"")),
        ]
        for method, fields, expected in cases:
            with self.subTest(method=method, fields=fields):
                self.assertEqual(self.pair(method, **fields), expected)

    def test_xhtml_writes_lower_case_span_and_typed_style(self):
        self.assertEqual(self.pair(k.hmCssStyle, True, FontStyleB=True),
                         (b'<span style="font-weight : bold;">', b"</span>"))
        m = k.build_markup(style_of(FontStyleB=True, FontName=b"a]]>b"), k.hmCssClass, True)
        self.assertIn(b'<style type="text/css">/*<![CDATA[*/\r\n.NormalniText {\r\n'
                      b'     font-family : a]]\\3E b;\r\n     font-weight : bold;}\r\n'
                      b'/*]]>*/\r\n</style>\r\n</head>', m.prologue)
        # A class name can still hold "]]>" (a translation gives it): split across two sections.
        m = k.build_markup(style_of(FontStyleB=True), k.hmCssClass, True,
                           class_names=[b"a]]>b"] * 6)
        self.assertIn(b"/*<![CDATA[*/\r\n.a]]]]><![CDATA[>b {\r\n", m.prologue)
        # The tags method has no place in XHTML: its pages take inline CSS.
        self.assertEqual(self.pair(k.hmHtmlTags, True, FontStyleB=True),
                         (b'<span style="font-weight : bold;">', b"</span>"))

    def test_class_sheet_in_category_order_with_font_names_escaped(self):
        style = k.load_style(None)
        style[k.hiAssembler].FontName = b"a&b"
        style[k.hiNormalText].FontSize = b"100"
        style[k.hiKeyword].FontName = b"x;}</style><script>\\\x01\x7f%s, Sans-Serif"
        m = k.build_markup(style, k.hmCssClass)
        self.assertEqual(m.sheet, b".NormalniText {\r\n     font-size : 100em;}\r\n"
                                  b".KlicoveSlovo {\r\n     font-family : x\\3B \\7D \\3C /style"
                                  b"\\3E \\3C script\\3E \\5C \\1 \\7F %s, Sans-Serif;}\r\n"
                                  b".Assembler {\r\n     font-family : a\\26 b;}")

    def test_class_names_become_identifiers(self):
        names = [n.encode("cp1250") for n in
                 ["Normální text", "Klíčové slovo", "Řetězec", " a  b ", "x\ty", "NormalniText"]]
        style = k.load_style(None)
        for s in style:
            s.FontStyleB = True
        m = k.build_markup(style, k.hmCssClass, class_names=names)
        self.assertEqual([p[0] for p in m.pairs],
                         [b'<span class="%s">' % n for n in
                          [b"NormalniText", b"KlicoveSlovo", b"Retezec", b"AB", b"x\ty", b"NormalniText"]])
        self.assertEqual(k.name_to_identifier("ĽĹľĺ".encode("cp1250")), "ĽLlĺ".encode("cp1250"))

    def test_prologues(self):
        m = k.build_markup(k.load_style(None), k.hmCssClass, False, home_page=b"http://h/")
        self.assertEqual(m.prologue,
                         b'<html>\r\n<head>\r\n<meta http-equiv="Content-Type" content="text/html; '
                         b'charset=windows-1250">\r\n<meta name="generator" content="Kavro 2.5 '
                         b'(http://h/)">\r\n<title>%s</title>\r\n</head>\r\n<body><pre>')
        self.assertEqual(m.epilogue, b"</pre></body></html>")
        m = k.build_markup(k.load_style(None), k.hmCssClass, True, title=b"T", home_page=b"h")
        self.assertEqual(m.prologue,
                         b'<?xml version="1.0" encoding="windows-1250"?>\r\n<!DOCTYPE html PUBLIC '
                         b'"-//W3C//DTD XHTML 1.0 Strict//EN" "http://www.w3.org/TR/xhtml1/DTD/'
                         b'xhtml1-strict.dtd"><html xmlns="http://www.w3.org/1999/xhtml" '
                         b'xml:lang="cs" lang="cs">\r\n<head>\r\n<meta http-equiv="Content-Type" '
                         b'content="text/html; charset=windows-1250" />\r\n<meta name="generator" '
                         b'content="T 2.5 (h)" />\r\n<title>%s</title>\r\n</head>\r\n<body><pre>')

    def test_color_to_html(self):
        self.assertEqual(k.color_to_html(0x563412), b"#123456")
        self.assertEqual(k.color_to_html(-1), b"#FFFFFF")
        self.assertEqual(k.color_to_html(k.text_to_color(b"clBtnFace")), b"#0F0000")


class StyleFileTest(unittest.TestCase):
    def load(self, text):
        return k.load_style_data(k.IniFile(text))

    def test_only_comment_italic(self):
        style = self.load(b"[Komentar]\r\nFont.Style.I=ano\r\n")
        expected = [k.THTMLStyle(FontUseColor=True) for _ in range(6)]
        expected[k.hiComment].FontStyleI = True
        self.assertEqual(style, expected)

    def test_ini_reading_rules(self):
        long_name = b"f" * 3000
        style = self.load(
            b"Font.Name=outside\n"
            b"  [ normalni TEXT ]  \n"
            b"\tFONT.name = \t\"  Courier New  \"\t\n"
            b"font.NAME=second\n"
            b"Font.Size\n"
            b"Font.Size=\"\"\n"
            b"; Font.Color=clRed\n"
            b"[Klicove slovo]\r\n"
            b"Font.Name=" + long_name + b"\r\n"
            b"Font.Size=\"1.5\"\r\n"
            b"Border.Style=\"\"\r\n"
            b"Font.Color=  x1F  \r\n")
        self.assertEqual(style[0].FontName, b"  Courier New  ")
        self.assertEqual(style[0].FontSize, b"")
        self.assertEqual(style[0].FontColor, 0)
        self.assertEqual(style[1].FontName, long_name[:2047])
        self.assertEqual(style[1].FontSize, b"1.5")
        self.assertEqual(style[1].BorderStyle, b"")
        self.assertEqual(style[1].FontColor, 0x1F)

    def test_sizes_and_border_styles(self):
        for text in [b"", b"2", b"+1", b"-1", b"1.5", b".8", b"007", b"10.25"]:
            style = self.load(b"[Komentar]\nFont.Size=%s\nBorder.Size=%s\n" % (text, text))
            self.assertEqual((style[k.hiComment].FontSize, style[k.hiComment].BorderSize),
                             (text, text))
        for text in [b"1.", b".", b"+", b"1px", b"1,5", b"1e3", b" 1", b"--1", b"1.2.3",
                     b"1;}</style><script>", b'1"', b"%s"]:
            with self.assertRaises(k.ConvertError, msg=text):
                k.text_to_number(text)
        for text in [b"", b"solid", b"SOLID", b"Dotted", b"none", b"hidden", b"outset"]:
            self.assertEqual(k.text_to_border_style(text), text)
        for text in [b"solid;", b"thick", b"solid red", b"<b>", b"inherit"]:
            with self.assertRaises(k.ConvertError, msg=text):
                k.text_to_border_style(text)
        for key, value in [(b"Font.Size", b"x;}</style><script>"), (b"Border.Size", b"1px"),
                           (b"Border.Style", b"solid\" onclick=\"x")]:
            with self.assertRaises(k.ConvertError, msg=key):
                self.load(b"[Retezec]\n%s=%s\n" % (key, value))

    def test_yes_no_texts(self):
        for text in [b"Ano", b"yes", b"Ja", b"TRUE", b"1", b"aNo"]:
            self.assertTrue(k.text_to_bool(text), text)
        for text in [b"Ne", b"no", b"0", b"false", b"", b"yes!", b"2"]:
            self.assertFalse(k.text_to_bool(text), text)

    def test_colour_texts(self):
        cases = [(b"CLRED", 255), (b"255", 255), (b"$FF", 255), (b"0xff", 255), (b"X0F", 15),
                 (b"+7", 7), (b"-1", -1), (b"$FFFFFFFF", -1), (b"clNone", 0x1FFFFFFF),
                 (b"clDefault", 0x20000000), (b"clScrollBar", -0x80000000),
                 (b"2147483647", 0x7FFFFFFF), (b"-2147483648", -0x80000000),
                 (b"$0000000FF", 255), (b"0x000000000000", 0)]
        for text, value in cases:
            self.assertEqual(k.text_to_color(text), value, text)
        for text in [b"red", b"$", b"0x", b"12a", b"1 2", b"2147483648", b"$123456789", b"-$1"]:
            with self.assertRaises(k.ConvertError, msg=text):
                k.text_to_color(text)
        self.assertEqual(k.color_to_text(0x563412), b"$00563412")
        self.assertEqual(k.color_to_text(255), b"clRed")

    def test_bad_colour_stops_loading(self):
        with self.assertRaises(k.ConvertError):
            self.load(b"[Cislice]\nBorder.Color=blue\n")


class PageTest(unittest.TestCase):
    def test_titles(self):
        cases = [
            (b"/d/a&b<c>.c", b"a&amp;b&lt;c&gt;.c"),
            ("/d/λ.txt".encode(), b"&#955;.txt"),
            ("/d/č.txt".encode(), "č.txt".encode("cp1250")),
            (b"/d/\xe8.txt", b"\xe8.txt"),
            (b"/d/100%s.txt", b"100%s.txt"),
            (b"x\\y.c", b"x\\y.c"),
            ("/€/€&.c".encode(), "€&amp;.c".encode("cp1250")),
            (b"/d/a\tb\nc\x1b.c", b"a&#9;b&#10;c&#27;.c"),
        ]
        for path, title in cases:
            self.assertEqual(k.page_title(path), title, path)
        self.assertEqual(k.page_title(b"/d/a\tb\nc\x1b\x01.c", xhtml=True),
                         b"a&#9;b&#10;c&#xFFFD;&#xFFFD;.c")

    def test_utf8_titles(self):
        cases = [
            ("/d/λ&.txt".encode(), "λ&amp;.txt".encode()),
            ("/d/č.txt".encode(), "č.txt".encode()),
            (b"/d/\xe8.txt", "č.txt".encode()),  # not UTF-8: taken for Windows-1250
            (b"/d/\x81.txt", b"\xc2\x81.txt"),
        ]
        for path, title in cases:
            self.assertEqual(k.page_title(path, utf8=True), title, path)

    def test_which_pages_declare_utf8(self):
        czech = "Příliš žluťoučký kůň".encode()
        cases = [  # source, Auto, as a stream of which only the first 4 MiB decide
            (b"", False, False),
            (b"plain ASCII\r\n", False, False),
            ("Příliš".encode("cp1250"), False, False),
            (czech, True, True),
            ("日本語".encode(), True, True),
            (czech + b"\xe8", False, False),
            (b"\xc0\xaf", False, False),  # overlong "/"
            (b"\xe0\x80\xaf", False, False),
            (b"\xed\xa0\x80", False, False),  # a surrogate
            (b"\xf4\x90\x80\x80", False, False),  # above U+10FFFF
            (czech + "日".encode()[:2], False, False),  # cut at the end of the file
            (b"\xef\xbb\xbf" + b"x", True, True),  # a byte-order mark
            (b"x" * (k.STREAM_DECISION_BYTES - 1) + "日".encode(), True, True),
            (b"x" * k.STREAM_DECISION_BYTES + czech, True, False),
            (czech + b"x" * k.STREAM_DECISION_BYTES + b"\xe8", False, True),
        ]
        for source, auto, stream in cases:
            label = source[:40]
            self.assertEqual(k.page_is_utf8(k.seAuto, source), auto, label)
            self.assertEqual(k.page_is_utf8(k.seAuto, source, stream=True), stream, label)
            self.assertTrue(k.page_is_utf8(k.seUtf8, source), label)
            self.assertFalse(k.page_is_utf8(k.seWindows1250, source), label)

    def test_utf8_markup(self):
        style = k.load_style(None)
        style[k.hiKeyword].FontName = "Písmo".encode("cp1250")
        for method in (k.hmHtmlTags, k.hmCssStyle, k.hmCssClass):
            for xhtml in (False, True):
                plain = k.build_markup(style, method, xhtml, title="Převodník".encode("cp1250"))
                utf8 = k.build_markup(style, method, xhtml, title="Převodník".encode("cp1250"),
                                      utf8=True)
                self.assertEqual(utf8.prologue,
                                 plain.prologue.decode("cp1250").replace(
                                     "windows-1250", "UTF-8").encode())
                self.assertEqual(utf8.pairs, [(o.decode("cp1250").encode(),
                                               c.decode("cp1250").encode())
                                              for o, c in plain.pairs])
                self.assertIn("Převodník 2.5".encode(), utf8.prologue)

    def test_page_layout(self):
        style = k.load_style(None)
        style[k.hiNormalText].FontSize = b"%s%d"
        markup = k.build_markup(style, k.hmCssClass)
        page = k.render_page(k.scan(k.slText, b""), markup, b"t%s")
        head = markup.prologue.replace(b"%s", b"t%s", 1)
        self.assertEqual(page, head + b'<span class="NormalniText">\r\n</span>\r\n'
                               b"</pre></body></html>\r\n")
        self.assertIn(b"font-size : %s%dem;}", page)

    def test_xhtml_replaces_the_control_characters_xml_forbids(self):
        style = k.load_style(None)
        body = k.scan(k.slText, b"\x0c\x01a\tb\x7f")
        html = k.render_page(body, k.build_markup(style, k.hmCssClass), b"t")
        xhtml = k.render_page(body, k.build_markup(style, k.hmCssClass, True), b"t\x02")
        self.assertIn(b"\r\n\x0c\x01a\tb\x7f\r\n", html)
        self.assertIn(b"<pre>&#xFFFD;&#xFFFD;a\tb\x7f\r\n", xhtml)
        self.assertIn(b"<title>t&#xFFFD;</title>", xhtml)

    def test_xhtml_replaces_what_its_code_page_leaves_undefined(self):
        style = k.load_style(None)
        source = b"\x81\x83\x88\x90\x98\x9a\xef\xbf\xbe\xef\xbf\xbf\xef\xbf\xbd"
        body = k.scan(k.slText, source)
        name = "x\ufffe\uffff\u0081.txt".encode()
        for utf8, expected in [(False, b"&#xFFFD;" * 5 + b"\x9a\xef\xbf\xbe\xef\xbf\xbf\xef\xbf\xbd"),
                               (True, b"\x81\x83\x88\x90\x98\x9a" + b"&#xFFFD;" * 2 + b"\xef\xbf\xbd")]:
            markup = k.build_markup(style, k.hmCssClass, True, utf8=utf8)
            page = k.render_page(body, markup, k.page_title(name, utf8, True))
            self.assertIn(b"<pre>" + expected + b"\r\n", page)
            self.assertIn(b"<title>x&#xFFFD;&#xFFFD;" + (b"\xc2\x81" if utf8 else b"&#xFFFD;")
                          + b".txt</title>", page)
            html = k.render_page(body, k.build_markup(style, k.hmCssClass, utf8=utf8),
                                 k.page_title(name, utf8))
            self.assertIn(b"<pre>\r\n" + source + b"\r\n", html)
        self.assertEqual(k.page_title(name), b"x&#65534;&#65535;\x81.txt")

    def test_convert_file(self):
        with tempfile.TemporaryDirectory() as d:
            d = os.fsencode(d)
            src = os.path.join(d, b"a.pas")
            with open(src, "wb") as f:
                f.write(b"begin\nend.")
            target = os.path.join(d, b"a.html")
            self.assertTrue(k.convert_file(k.Settings(method=k.hmCssStyle), src, target, 0))
            with open(target, "rb") as f:
                page = f.read()
            self.assertTrue(page.endswith(b"<title>a.pas</title>\r\n</head>\r\n<body><pre>\r\n"
                                          b"begin\r\nend.\r\n\r\n</pre></body></html>\r\n"), page)
            unknown = os.path.join(d, b"page.htm")
            os.rename(src, unknown)
            with open(target, "wb") as f:
                f.write(b"keep")
            self.assertFalse(k.convert_file(k.Settings(), unknown, target, 0))
            with open(target, "rb") as f:
                self.assertEqual(f.read(), b"keep")
            self.assertTrue(k.convert_file(k.Settings(), unknown, target, k.slPascal))


class MediaRulesTest(unittest.TestCase):
    """The body's background, the dark partner's rules and the print rules of the class sheet."""

    def light(self):
        style = k.load_style(None)
        style[k.hiNormalText].BackgroundColor = 0xF0FBFF  # clCream
        style[k.hiNormalText].BackgroundUseColor = True
        style[k.hiKeyword].FontStyleB = True
        style[k.hiKeyword].FontColor = 0x800000  # navy
        return style

    def dark(self):
        style = k.load_style(None)
        style[k.hiNormalText].FontColor = 0xD4D4D4
        style[k.hiNormalText].BackgroundColor = 0x1E1E1E
        style[k.hiNormalText].BackgroundUseColor = True
        style[k.hiString].FontStyleU = True
        return style

    def test_body_background(self):
        cases = [
            # method, expected body tag, body rule in the sheet
            (k.hmHtmlTags, b'<body style="background-color : #FFFBF0;"><pre>', False),
            (k.hmCssStyle, b'<body style="background-color : #FFFBF0;"><pre>', False),
            (k.hmCssClass, b"<body><pre>", True),
            (3, b"<body><pre>", False),
        ]
        for method, tag, rule in cases:
            m = k.build_markup(self.light(), method)
            self.assertTrue(m.prologue.endswith(b"</head>\r\n" + tag), (method, m.prologue))
            self.assertEqual(b"body {\r\n     background-color : #FFFBF0;}" in m.sheet, rule)
        # Without a background of the normal text, the body stays as it was.
        plain = self.light()
        plain[k.hiNormalText].BackgroundUseColor = False
        for method in (k.hmHtmlTags, k.hmCssStyle, k.hmCssClass):
            self.assertTrue(k.build_markup(plain, method).prologue.endswith(b"<body><pre>"))

    def test_dark_rules_with_resets(self):
        m = k.build_markup(self.light(), k.hmCssClass, dark=self.dark())
        dark = m.sheet[m.sheet.index(b"@media (prefers-color-scheme: dark) {"):]
        self.assertEqual(dark, b"@media (prefers-color-scheme: dark) {\r\n"
                               b".NormalniText {\r\n     color : #D4D4D4;\r\n"
                               b"     background-color : #1E1E1E;}\r\n"
                               b".KlicoveSlovo {\r\n     color : inherit;\r\n"
                               b"     font-weight : inherit;}\r\n"
                               b".Retezec {\r\n     text-decoration : underline;}\r\n"
                               b"body {\r\n     background-color : #1E1E1E;}\r\n}")
        # The string is formatted by the partner alone: its tokens carry the class all the same.
        self.assertEqual(m.pairs[k.hiString], (b'<span class="Retezec">', b"</span>"))

    def test_print_rules(self):
        style = self.light()
        style[k.hiNumber].FontColor = 0x00FFFF  # yellow: unreadable on paper
        m = k.build_markup(style, k.hmCssClass, print_rules=True)
        printed = m.sheet[m.sheet.index(b"@media print {"):]
        rule = b"     background-color : transparent;\r\n     border : none;}"
        self.assertEqual(printed, b"@media print {\r\n"
                                  b".NormalniText {\r\n     color : #000000;\r\n" + rule + b"\r\n"
                                  b".KlicoveSlovo {\r\n     color : #000080;\r\n" + rule + b"\r\n"
                                  b".Cislice {\r\n     color : #000000;\r\n" + rule + b"\r\n"
                                  b"body {\r\n     background-color : transparent;}\r\n}")
        # The inline methods carry neither.
        for method in (k.hmHtmlTags, k.hmCssStyle):
            with_rules = k.build_markup(style, method, dark=self.dark(), print_rules=True)
            self.assertEqual(with_rules.prologue, k.build_markup(style, method).prologue)
        # Nothing to say: no sheet at all.
        self.assertEqual(k.build_markup(k.load_style(None), k.hmCssClass, print_rules=True).sheet,
                         b"")

    def test_partner_lookup(self):
        here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "styles")
        cases = [
            # style, whether a partner is used
            ("partnered", True),  # named in another letter case
            ("partnerchain", True),
            ("partnerbare", True),
            ("partnerself", False),
            ("partnermissing", False),
            ("partnerbad", False),
            ("full", False),
        ]
        for name, used in cases:
            path = os.path.join(here, name + ".ini")
            self.assertEqual(k.load_partner_style(here, path) is not None, used, name)
        # One level: the chain's partner is "partnered", whose own partner is not read.
        chain = k.load_partner_style(here, os.path.join(here, "partnerchain.ini"))
        self.assertEqual(chain, k.load_style(os.path.join(here, "partnered.ini")))

    def test_contrast(self):
        cases = [(0x000000, 0xFFFFFF, 21.0), (0x777777, 0xFFFFFF, 4.48), (0x767676, 0xFFFFFF, 4.54),
                 (0x0000FF, 0xFFFFFF, 4.0)]
        for a, b, ratio in cases:
            self.assertAlmostEqual(k.contrast_ratio(a, b), ratio, places=2)


class PageOptionsTest(unittest.TestCase):
    NUMBERED_DUMP = DUMP + [b"<", b"|", b">"]  # a line number: <anchor|shown>

    def numbered(self, language, source):
        return k.scan(language, source, True).render(self.NUMBERED_DUMP).replace(b"\r\n", b"/")

    def test_numbers_stand_in_the_normal_text_alone(self):
        cases = [
            (k.slText, b"a\nb", b"<1|   1 >a/<2|   2 >b/"),
            (k.slPascal, b"{ a\nb }", b"<1|   1 >[C]{ a/[/C]<2|   2 >[C]b }[/C]/"),
            (k.slPascal, b"asm 'a\nb' end", b"<1|   1 >[K]asm[/K][A] '[S]a/[/S][/A]<2|   2 >[A][S]b"
                                             b"[/S]' [/A][K]end[/K]/"),
            (k.slCpp, b"asm\n{ x\n}", b"<1|   1 >[K]asm[/K]/<2|   2 >{[A] x/[/A]<3|   3 >[A][/A]}/"),
            (k.slVBScript, b"' a\nb", b"<1|   1 >[C]' a[/C]/<2|   2 >b/"),
        ]
        for language, source, expected in cases:
            self.assertEqual(self.numbered(language, source), expected, source)
        self.assertIn(b"<12345|12345 >", self.numbered(k.slText, b"\n" * 12345))

    def test_tabs(self):
        cases = [
            (b"\ta\tbcde\tf", 4, False, b"    a   bcde    f"),
            (b"a\r\tb\nc\td", 4, False, b"a\r   b\nc   d"),
            (b"\xc5\xbe\tx", 4, True, b"\xc5\xbe   x"),
            (b"\xc5\xbe\tx", 4, False, b"\xc5\xbe  x"),
            (b"\xc5\t\xbex", 4, True, b"\xc5   \xbex"),  # a broken character: its lead counts
            (b"ab\t", 1, False, b"ab "),
            (b"a\t", 16, False, b"a" + b" " * 15),
        ]
        for source, width, utf8, expected in cases:
            self.assertEqual(k.expand_tabs(source, width, utf8), expected, source)

    def test_fragment_and_its_sheet(self):
        style = k.load_style(None)
        style[k.hiKeyword].FontStyleB = True
        markup = k.build_markup(style, k.hmCssClass, fragment=True, line_numbers=True)
        page = k.render_page(k.scan(k.slPascal, b"begin", True), markup, b"t")
        self.assertEqual(page, b'<pre class="kavro"><span id="L1" class="CisloRadku" '
                               b'aria-hidden="true">   1 </span><span class="KlicoveSlovo">begin'
                               b'</span>\r\n</pre>\r\n')
        self.assertEqual(k.style_sheet_file(style, line_numbers=True),
                         b".KlicoveSlovo {\r\n     font-weight : bold;}\r\n.CisloRadku {\r\n"
                         b"     -webkit-user-select : none;\r\n     user-select : none;}\r\n")
        self.assertEqual(k.style_sheet_file(k.load_style(None)), b"")


if __name__ == "__main__":
    unittest.main()
