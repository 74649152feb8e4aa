#!/usr/bin/env python3
"""Kavro's page conversion written a second time, in plain Python, as a yardstick.

Everything here works on bytes, exactly as the program does: style files, names and sources are
Windows-1250 text. A page is in Windows-1250 too, unless the source encoding makes it UTF-8
(`page_is_utf8`): then every text the program writes into it is converted to UTF-8. The module gives the style reader (`load_style`), the markup builder
(`build_markup`), language detection (`detect_language`), the line reader, the shared line
conversion with the eight scanners (`scan`), and the page layout of one conversion
(`convert_file`).

A scanner does not write markup directly: it produces a `Body`, the converted text with the
category markup left as references, so that one scan can be rendered with any markup quickly.

Run as a program it converts one file:
    kavroref.py [--style FILE] [--method N] [--xhtml] [--language N] SOURCE TARGET
"""

from __future__ import annotations

import argparse
import operator
import os
import re
import sys
from dataclasses import dataclass, field

CRLF = b"\r\n"

# ---------------------------------------------------------------------------------------------
# Shared types

slAutodetect, slAssembler, slCpp, slJava, slJavaScript, slPascal, slVBScript, slVisualBasic, \
    slText, slUnknown = range(10)

LANGUAGE_NAMES = ["auto", "asm", "cpp", "java", "js", "pascal", "vbs", "vb", "text", "unknown"]

hiNormalText, hiKeyword, hiComment, hiString, hiNumber, hiAssembler = range(6)
HIGHLIGHT_ITEMS = range(6)

hmHtmlTags, hmCssStyle, hmCssClass = 0, 1, 2

seAuto, seWindows1250, seUtf8 = 0, 1, 2
ENCODING_NAMES = ["auto", "cp1250", "utf8"]

DEFAULT_CLASS_NAMES = [b"NormalniText", b"KlicoveSlovo", b"Komentar", b"Retezec", b"Cislice",
                       b"Assembler"]
DEFAULT_TITLE = b"Kavro"
PROGRAM_VERSION = b"2.5"


class ConvertError(Exception):
    """A text that should be a number and is not."""


class InOutError(Exception):
    """A file that cannot be read or written."""


def upper_ascii(text: bytes) -> bytes:
    # bytes.upper() changes the ASCII letters only, which is the rule everywhere here.
    return text.upper()


# ---------------------------------------------------------------------------------------------
# INI files

BLANKS = b" \t"
VALUE_LIMIT = 2047


class IniFile:
    """The read side of an INI file: sections and keys without regard to case, first key wins."""

    def __init__(self, data: bytes = b""):
        self.sections: dict[bytes, dict[bytes, bytes]] = {}
        current = None
        for raw in data.split(b"\n"):
            if raw.endswith(b"\r"):
                raw = raw[:-1]
            line = raw.strip(BLANKS)
            if line.startswith(b"["):
                end = line.find(b"]")
                name = line[1:end] if end >= 0 else line[1:]
                current = self.sections.setdefault(upper_ascii(name.strip(BLANKS)), {})
                continue
            if current is None:
                continue
            eq = raw.find(b"=")
            if eq < 0:
                continue  # a line without "=" is no key
            key = upper_ascii(raw[:eq].strip(BLANKS))
            if key not in current:
                current[key] = raw[eq + 1:]

    @classmethod
    def from_file(cls, path):
        if path is None:
            return cls()
        try:
            with open(path, "rb") as f:
                return cls(f.read())
        except FileNotFoundError:
            return cls()

    def read(self, section: bytes, key: bytes, default: bytes) -> bytes:
        sec = self.sections.get(upper_ascii(section))
        if sec is None:
            return default
        value = sec.get(upper_ascii(key))
        if value is None:
            return default
        value = value.strip(BLANKS)
        if len(value) >= 2 and value[:1] == b'"' and value[-1:] == b'"':
            value = value[1:-1]
        return value[:VALUE_LIMIT]


_DECIMAL = re.compile(rb"[+-]?[0-9]+\Z")
_HEX = re.compile(rb"(?:\$|0[xX]|[xX])0*([0-9A-Fa-f]{1,8})\Z")


def parse_integer(text: bytes):
    """A 32-bit integer: decimal with an optional sign, or hexadecimal after "$", "0x" or "x"
    (the 32 bits of the value). None for anything else."""
    m = _HEX.match(text)
    if m:
        value = int(m.group(1), 16)
        return value - (1 << 32) if value >= 1 << 31 else value
    if _DECIMAL.match(text):
        value = int(text)
        if -(1 << 31) <= value < (1 << 31):
            return value
    return None


# ---------------------------------------------------------------------------------------------
# Styles

TRUE_TEXTS = {b"ANO", b"YES", b"JA", b"TRUE", b"1"}


def text_to_bool(text: bytes) -> bool:
    return upper_ascii(text) in TRUE_TEXTS


def bool_to_text(value: bool) -> bytes:
    return b"Ano" if value else b"Ne"


def _rgb(r, g, b):
    return r | g << 8 | b << 16


_SYSTEM = 0x80000000 - (1 << 32)  # 0x80000000 as a signed 32-bit value

COLOR_NAMES = [
    (b"clBlack", _rgb(0x00, 0x00, 0x00)), (b"clMaroon", _rgb(0x80, 0x00, 0x00)),
    (b"clGreen", _rgb(0x00, 0x80, 0x00)), (b"clOlive", _rgb(0x80, 0x80, 0x00)),
    (b"clNavy", _rgb(0x00, 0x00, 0x80)), (b"clPurple", _rgb(0x80, 0x00, 0x80)),
    (b"clTeal", _rgb(0x00, 0x80, 0x80)), (b"clGray", _rgb(0x80, 0x80, 0x80)),
    (b"clSilver", _rgb(0xC0, 0xC0, 0xC0)), (b"clRed", _rgb(0xFF, 0x00, 0x00)),
    (b"clLime", _rgb(0x00, 0xFF, 0x00)), (b"clYellow", _rgb(0xFF, 0xFF, 0x00)),
    (b"clBlue", _rgb(0x00, 0x00, 0xFF)), (b"clFuchsia", _rgb(0xFF, 0x00, 0xFF)),
    (b"clAqua", _rgb(0x00, 0xFF, 0xFF)), (b"clWhite", _rgb(0xFF, 0xFF, 0xFF)),
    (b"clMoneyGreen", _rgb(0xC0, 0xDC, 0xC0)), (b"clSkyBlue", _rgb(0xA6, 0xCA, 0xF0)),
    (b"clCream", _rgb(0xFF, 0xFB, 0xF0)), (b"clMedGray", _rgb(0xA0, 0xA0, 0xA4)),
] + [(name.encode(), _SYSTEM + index) for name, index in [
    ("clScrollBar", 0), ("clBackground", 1), ("clActiveCaption", 2), ("clInactiveCaption", 3),
    ("clMenu", 4), ("clWindow", 5), ("clWindowFrame", 6), ("clMenuText", 7),
    ("clWindowText", 8), ("clCaptionText", 9), ("clActiveBorder", 10),
    ("clInactiveBorder", 11), ("clAppWorkSpace", 12), ("clHighlight", 13),
    ("clHighlightText", 14), ("clBtnFace", 15), ("clBtnShadow", 16), ("clGrayText", 17),
    ("clBtnText", 18), ("clInactiveCaptionText", 19), ("clBtnHighlight", 20),
    ("cl3DDkShadow", 21), ("cl3DLight", 22), ("clInfoText", 23), ("clInfoBk", 24),
    ("clGradientActiveCaption", 27), ("clGradientInactiveCaption", 28),
]] + [(b"clDefault", 0x20000000), (b"clNone", 0x1FFFFFFF)]

_COLOR_BY_NAME = {upper_ascii(name): value for name, value in COLOR_NAMES}


_NUMBER = re.compile(rb"[+-]?(?:[0-9]+(?:\.[0-9]+)?|\.[0-9]+)\Z")
BORDER_STYLES = {b"NONE", b"HIDDEN", b"DOTTED", b"DASHED", b"SOLID", b"DOUBLE", b"GROOVE",
                 b"RIDGE", b"INSET", b"OUTSET"}


def text_to_number(text: bytes) -> bytes:
    """A font or border size: empty, or a sign, digits and a fraction as CSS writes a number."""
    if text and not _NUMBER.match(text):
        raise ConvertError(b"'" + text + b"' is not a valid number")
    return text


def text_to_border_style(text: bytes) -> bytes:
    """Empty, or a CSS border style word in any letter case."""
    if text and upper_ascii(text) not in BORDER_STYLES:
        raise ConvertError(b"'" + text + b"' is not a valid border style")
    return text


def text_to_color(text: bytes) -> int:
    value = _COLOR_BY_NAME.get(upper_ascii(text))
    if value is not None:
        return value
    value = parse_integer(text)
    if value is None:
        raise ConvertError(b"'" + text + b"' is not a valid integer value")
    return value


def color_to_text(value: int) -> bytes:
    for name, v in COLOR_NAMES:
        if v == value:
            return name
    return b"$%08X" % (value & 0xFFFFFFFF)


def color_to_html(value: int) -> bytes:
    return b"#%02X%02X%02X" % (value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF)


@dataclass
class THTMLStyle:
    FontStyleB: bool = False
    FontStyleI: bool = False
    FontStyleU: bool = False
    FontStyleS: bool = False
    FontUseColor: bool = False
    BackgroundUseColor: bool = False
    BorderUseColor: bool = False
    FontSize: bytes = b""
    FontColor: int = 0
    FontName: bytes = b""
    BackgroundColor: int = 0
    BorderSize: bytes = b""
    BorderColor: int = 0
    BorderStyle: bytes = b""
    BackgroundBlock: bool = False


STYLE_SECTION_NAMES = [b"Normalni text", b"Klicove slovo", b"Komentar", b"Retezec", b"Cislice",
                       b"Assembler"]

# Key, field, kind, default text; in the order the keys are read.
STYLE_KEYS = [
    (b"Font.Style.B", "FontStyleB", "bool", b"Ne"),
    (b"Font.Style.I", "FontStyleI", "bool", b"Ne"),
    (b"Font.Style.U", "FontStyleU", "bool", b"Ne"),
    (b"Font.Style.S", "FontStyleS", "bool", b"Ne"),
    (b"Font.Size", "FontSize", "number", b""),
    (b"Font.Color", "FontColor", "color", b"clBlack"),
    (b"Font.UseColor", "FontUseColor", "bool", b"Ano"),
    (b"Font.Name", "FontName", "text", b""),
    (b"Background.Color", "BackgroundColor", "color", b"clBlack"),
    (b"Background.UseColor", "BackgroundUseColor", "bool", b"Ne"),
    (b"Background.Block", "BackgroundBlock", "bool", b"Ne"),
    (b"Border.Size", "BorderSize", "number", b""),
    (b"Border.Color", "BorderColor", "color", b"clBlack"),
    (b"Border.UseColor", "BorderUseColor", "bool", b"Ne"),
    (b"Border.Style", "BorderStyle", "border", b""),
]


def load_style(path) -> list[THTMLStyle]:
    """The six categories of the style file `path`; a missing file (or None) gives the defaults.
    A colour text that is no colour, a size that is no number and a border style that is no
    border style word raise ConvertError."""
    return load_style_data(IniFile.from_file(path))


def load_dark_partner(path) -> bytes:
    """The name of the dark partner that the style file `path` gives ([Styl] Dark.Partner), or
    b"" for none."""
    return IniFile.from_file(path).read(b"Styl", b"Dark.Partner", b"")


def find_style_path(styles_dir: str, name: bytes):
    """The file of the style `name` in `styles_dir`: the file of that very name, else the first in
    byte order whose name matches without regard to ASCII case; None when there is none or the
    name can be no file's."""
    if not name or b"/" in name or b"\0" in name:
        return None
    wanted = cp1250_to_utf8(name) if not is_utf8(name) else name
    folder = os.fsencode(styles_dir)
    exact = os.path.join(folder, wanted + b".ini")
    if os.path.isfile(exact):
        return exact
    try:
        entries = sorted(os.listdir(folder))
    except OSError:
        return None
    for entry in entries:
        if entry.endswith(b".ini") and upper_ascii(entry[:-4]) == upper_ascii(wanted) \
                and os.path.isfile(os.path.join(folder, entry)):
            return os.path.join(folder, entry)
    return None


def load_partner_style(styles_dir: str, style_path):
    """The dark partner of the style file `style_path` as six categories, or None: no partner
    named, none of that name, the style itself, or a partner file that does not load. One level:
    the partner's own partner is never looked at."""
    name = load_dark_partner(style_path)
    partner = find_style_path(styles_dir, name)
    if partner is None:
        return None
    if style_path is not None and \
            os.path.realpath(partner) == os.path.realpath(os.fsencode(style_path)):
        return None
    try:
        return load_style(partner)
    except ConvertError:
        return None


def load_style_data(ini: IniFile) -> list[THTMLStyle]:
    style = [THTMLStyle() for _ in HIGHLIGHT_ITEMS]
    for item in HIGHLIGHT_ITEMS:
        for key, name, kind, default in STYLE_KEYS:
            text = ini.read(STYLE_SECTION_NAMES[item], key, default)
            if kind == "bool":
                value = text_to_bool(text)
            elif kind == "color":
                value = text_to_color(text)
            elif kind == "number":
                value = text_to_number(text)
            elif kind == "border":
                value = text_to_border_style(text)
            else:
                value = text
            setattr(style[item], name, value)
    return style


# NameToIdentifier's replacement table, Windows-1250 letters to their plain ASCII letter.
_PLAIN_LETTERS = {
    "A": "ÁĄÂĂÄ", "C": "ĆÇČ", "D": "ĎĐ", "E": "ÉĘËĚ", "I": "ÍÎ", "L": "ŁĹ", "N": "ŃŇ",
    "O": "ÓÔŐÖ", "R": "ŔŘ", "S": "ŚŞŠ", "T": "ŢŤ", "U": "ŮÚŰÜ", "Y": "Ý", "Z": "ŹŽŻ",
    "a": "áąâăä", "c": "ćçč", "d": "ďđ", "e": "éęëě", "i": "íî", "l": "łľ", "n": "ńň",
    "o": "óôőö", "r": "ŕř", "s": "śşš", "t": "ţť", "u": "ůúűü", "y": "ý", "z": "źžż",
}
IDENTIFIER_REPLACEMENTS = {
    letter.encode("cp1250")[0]: plain.encode()[0]
    for plain, letters in _PLAIN_LETTERS.items() for letter in letters
}


def name_to_identifier(name: bytes) -> bytes:
    result = bytearray()
    capital = False
    for ch in name:
        if ch == 0x20:
            capital = True
            continue
        ch = IDENTIFIER_REPLACEMENTS.get(ch, ch)
        if capital:
            if 0x61 <= ch <= 0x7A:
                ch -= 0x20
            capital = False
        result.append(ch)
    return bytes(result)


# ---------------------------------------------------------------------------------------------
# Markup

XHTML_DOCTYPE = (b'<!DOCTYPE html PUBLIC "-//W3C//DTD XHTML 1.0 Strict//EN" '
                 b'"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd">')
XHTML_NAMESPACE = b"http://www.w3.org/1999/xhtml"
DOCUMENT_EPILOGUE = b"</pre></body></html>"


def escape_attribute(text: bytes) -> bytes:
    """A value written inside a double-quoted attribute."""
    return (text.replace(b"&", b"&amp;").replace(b'"', b"&quot;")
            .replace(b"<", b"&lt;").replace(b">", b"&gt;"))


# What in a font name could end its value, declaration, rule or element.
_FONT_NAME_SPECIAL = re.compile(rb"[;{}<>&\"'\\\x00-\x1f\x7f]")
_FONT_NAME_REFERENCES = {b"&": b"&amp;", b'"': b"&quot;", b"<": b"&lt;", b">": b"&gt;"}


def css_font_name(name: bytes) -> bytes:
    """A font name in CSS: the special bytes as hexadecimal CSS escapes ended by a space."""
    return _FONT_NAME_SPECIAL.sub(lambda m: b"\\%X " % m.group()[0], name)


def attribute_font_name(name: bytes) -> bytes:
    """A font name in an attribute: the special bytes as character references."""
    return _FONT_NAME_SPECIAL.sub(
        lambda m: _FONT_NAME_REFERENCES.get(m.group(), b"&#%d;" % m.group()[0]), name)


def escape_text(text: bytes) -> bytes:
    return text.replace(b"&", b"&amp;").replace(b"<", b"&lt;").replace(b">", b"&gt;")


def _border(s: THTMLStyle) -> bytes:
    text = b"border :"
    if s.BorderSize:
        text += b" " + s.BorderSize + b"px"
    text += b" " + s.BorderStyle
    if s.BorderUseColor:
        text += b" " + color_to_html(s.BorderColor)
    return text + b";"


def build_css_declarations(s: THTMLStyle, one_per_line: bool) -> bytes:
    decls = []
    if s.FontColor != 0:
        decls.append(b"color : " + color_to_html(s.FontColor) + b";")
    if s.FontName:
        decls.append(b"font-family : " + css_font_name(s.FontName) + b";")
    if s.FontStyleB:
        decls.append(b"font-weight : bold;")
    if s.FontStyleI:
        decls.append(b"font-style : italic;")
    if s.FontSize:
        decls.append(b"font-size : " + s.FontSize + b"em;")
    lines = [name for flag, name in ((s.FontStyleU, b"underline"), (s.FontStyleS, b"line-through"))
             if flag]
    if lines:
        decls.append(b"text-decoration : " + b" ".join(lines) + b";")
    if s.BackgroundUseColor:
        decls.append(b"background-color : " + color_to_html(s.BackgroundColor) + b";")
    if s.BorderSize or s.BorderUseColor:
        decls.append(_border(s))
    if s.BackgroundBlock:
        decls.append(b"display : block;")
    if one_per_line:
        return CRLF.join(b"     " + d for d in decls)
    return b"".join(decls)


def build_tag_markup(s: THTMLStyle) -> tuple[bytes, bytes]:
    """The elements close in the reverse order of their opening."""
    open_tag, t = b"", b""
    closes = []
    font_open = False
    if s.FontStyleB:
        open_tag += b"<b>"
        closes.append(b"</b>")
    if s.FontStyleI:
        open_tag += b"<i>"
        closes.append(b"</i>")
    if s.FontStyleU:
        open_tag += b"<u>"
        closes.append(b"</u>")
    if s.FontName or s.FontSize or s.FontUseColor or s.FontColor != 0:
        open_tag += b"<font"
        font_open = True
    if s.FontName:
        open_tag += b' face="' + attribute_font_name(s.FontName) + b'"'
    if s.FontSize:
        open_tag += b' size="' + escape_attribute(s.FontSize) + b'"'
    if s.FontColor != 0:
        open_tag += b' color="' + color_to_html(s.FontColor) + b'"'
    if s.BackgroundUseColor:
        t += b"background-color : " + color_to_html(s.BackgroundColor) + b";"
    if s.FontStyleS:
        t += b"text-decoration : line-through;"
    if s.BackgroundBlock:
        t += b"display : block;"
    if s.BorderSize or s.BorderUseColor:
        t += _border(s)
    if (s.BackgroundUseColor or s.BorderSize or s.BorderUseColor or s.BorderStyle
            or s.FontStyleS or s.BackgroundBlock):
        if font_open:
            open_tag += b' style="' + escape_attribute(t) + b'"'
        else:
            open_tag += b'<span style="' + escape_attribute(t) + b'">'
            closes.append(b"</span>")
    if font_open:
        open_tag += b">"
        closes.append(b"</font>")
    return open_tag, b"".join(reversed(closes))


# ---------------------------------------------------------------------------------------------
# Rules after the categories' rules: the body, the dark partner, print

WHITE = 0xFFFFFF


def _luminance(value: int) -> float:
    def channel(c):
        c /= 255
        return c / 12.92 if c <= 0.03928 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF
    return 0.2126 * channel(r) + 0.7152 * channel(g) + 0.0722 * channel(b)


def contrast_ratio(a: int, b: int) -> float:
    """The WCAG 2 contrast ratio of two colours (their three low bytes, as a page draws them)."""
    light, dark = sorted((_luminance(a & WHITE), _luminance(b & WHITE)), reverse=True)
    return (light + 0.05) / (dark + 0.05)


def drawn_font_color(style, item) -> int:
    """The colour a category's text is drawn in: its own, else the normal text's, else black."""
    own = style[item].FontColor
    return (own if own != 0 else style[hiNormalText].FontColor) & WHITE


def _rule(selector: bytes, decls: list) -> bytes:
    return selector + b" {" + CRLF + CRLF.join(b"     " + d for d in decls) + b"}"


def _body_color(style):
    normal = style[hiNormalText]
    return normal.BackgroundColor if normal.BackgroundUseColor else None


def _has_border(s):
    return bool(s.BorderSize) or s.BorderUseColor


def _dark_declarations(base: THTMLStyle, dark: THTMLStyle) -> list:
    """The partner's declarations, then what puts back what only the base sets."""
    decls = [d.strip() for d in build_css_declarations(dark, True).split(CRLF) if d.strip()]
    resets = [
        (base.FontColor != 0 and dark.FontColor == 0, b"color : inherit;"),
        (bool(base.FontName) and not dark.FontName, b"font-family : inherit;"),
        (base.FontStyleB and not dark.FontStyleB, b"font-weight : inherit;"),
        (base.FontStyleI and not dark.FontStyleI, b"font-style : inherit;"),
        (bool(base.FontSize) and not dark.FontSize, b"font-size : inherit;"),
        ((base.FontStyleU or base.FontStyleS) and not (dark.FontStyleU or dark.FontStyleS),
         b"text-decoration : none;"),
        (base.BackgroundUseColor and not dark.BackgroundUseColor,
         b"background-color : transparent;"),
        (_has_border(base) and not _has_border(dark), b"border : none;"),
        (base.BackgroundBlock and not dark.BackgroundBlock, b"display : inline;"),
    ]
    return decls + [text for wanted, text in resets if wanted]


def media_rules(style, dark, print_rules: bool, idents) -> list:
    """What the class sheet holds after the categories' rules, as a list of texts."""
    def ruled(item):
        return bool(build_css_declarations(style[item], True)) or \
            (dark is not None and bool(build_css_declarations(dark[item], True)))
    out = []
    body = _body_color(style)
    if body is not None:
        out.append(_rule(b"body", [b"background-color : " + color_to_html(body) + b";"]))
    with_body = body is not None or (dark is not None and _body_color(dark) is not None)
    if dark is not None:
        rules = [_rule(b"." + idents[i], _dark_declarations(style[i], dark[i]))
                 for i in HIGHLIGHT_ITEMS if ruled(i)]
        if with_body:
            dark_body = _body_color(dark)
            rules.append(_rule(b"body", [b"background-color : " + (
                color_to_html(dark_body) if dark_body is not None else b"transparent") + b";"]))
        if rules:
            out.append(b"@media (prefers-color-scheme: dark) {" + CRLF + CRLF.join(rules) + CRLF
                       + b"}")
    if print_rules:
        rules = []
        for i in HIGHLIGHT_ITEMS:
            if not ruled(i):
                continue
            ink = drawn_font_color(style, i)
            if contrast_ratio(ink, WHITE) < 4.5:
                ink = 0
            rules.append(_rule(b"." + idents[i], [b"color : " + color_to_html(ink) + b";",
                                                    b"background-color : transparent;",
                                                    b"border : none;"]))
        if with_body:
            rules.append(_rule(b"body", [b"background-color : transparent;"]))
        if rules:
            out.append(b"@media print {" + CRLF + CRLF.join(rules) + CRLF + b"}")
    return out


@dataclass
class Markup:
    """Everything a page needs besides the converted text."""
    pairs: list  # six (OpenTag, CloseTag)
    sheet: bytes
    prologue: bytes  # holds the title placeholder "%s" inside the title element
    epilogue: bytes
    head_start: bytes = b""  # the prologue before the title placeholder
    head_end: bytes = b""  # the prologue after it
    xhtml: bool = False  # the page must parse as XML
    utf8: bool = False  # the page declares UTF-8
    numbers: tuple = ()  # with line numbers: the markup before, between and after
    fragment: bool = False  # the <pre> element alone

    def codes(self) -> list:
        """The markup by reference number: 2*c opens category c, 2*c+1 closes it; then the
        three pieces of a line number's markup (NUMBER_CODES)."""
        return [tag for pair in self.pairs for tag in pair] + list(self.numbers or (b"",) * 3)


LINE_NUMBER_CLASS = b"CisloRadku"
FRAGMENT_CLASS = b"kavro"
UNSELECTABLE = [b"-webkit-user-select : none;", b"user-select : none;"]


def line_number_markup(method: int, xhtml: bool):
    """(before the number, between the anchor's number and the shown one, after); the class
    method's rule, or b"". In XHTML the DTD knows no aria-hidden, and the tags method no CSS."""
    aria = b"" if xhtml else b' aria-hidden="true"'
    if method == hmCssClass:
        rule = b"." + LINE_NUMBER_CLASS + b" {" + b"".join(CRLF + b"     " + d for d in UNSELECTABLE) + b"}"
        return (b'<span id="L', b'" class="' + LINE_NUMBER_CLASS + b'"' + aria + b">", b"</span>"), rule
    if method == hmCssStyle:
        element = b"span" if xhtml else b"SPAN"
        return ((b"<" + element + b' id="L', b'" style="' + b"".join(UNSELECTABLE) + b'"' + aria + b">",
                 b"</" + element + b">"), b"")
    return (b'<span id="L', b'"' + aria + b">", b"</span>"), b""


def build_markup(style, method: int = hmCssClass, xhtml: bool = False, class_names=None,
                 title: bytes = DEFAULT_TITLE, home_page: bytes = b"", utf8: bool = False,
                 line_numbers: bool = False, fragment: bool = False, dark=None,
                 print_rules: bool = False) -> Markup:
    """`dark`: the partner's six categories, or None; with `print_rules` the class sheet holds
    print rules too. Both count with the CSS class method only."""
    class_names = list(class_names) if class_names is not None else list(DEFAULT_CLASS_NAMES)
    if xhtml and method == hmHtmlTags:
        method = hmCssStyle  # XHTML 1.0 Strict has no font or u element
    pairs = []
    rules = []
    for item in HIGHLIGHT_ITEMS:
        s = style[item]
        if method == hmHtmlTags:
            pairs.append(build_tag_markup(s))
        elif method == hmCssStyle:
            d = build_css_declarations(s, False)
            if not d:
                pairs.append((b"", b""))
            elif xhtml:
                pairs.append((b'<span style="' + escape_attribute(d) + b'">', b"</span>"))
            else:
                pairs.append((b'<SPAN style="' + escape_attribute(d) + b'">', b"</SPAN>"))
        elif method == hmCssClass:
            d = build_css_declarations(s, True)
            if not d and dark is not None and build_css_declarations(dark[item], True):
                n = name_to_identifier(class_names[item])
                pairs.append((b'<span class="' + n + b'">', b"</span>"))
            elif not d:
                pairs.append((b"", b""))
            else:
                n = name_to_identifier(class_names[item])
                rules.append(b"." + n + b" {" + CRLF + d + b"}")
                pairs.append((b'<span class="' + n + b'">', b"</span>"))
        else:
            pairs.append((b"", b""))
    numbers = ()
    if line_numbers:
        numbers, rule = line_number_markup(method, xhtml)
        if rule:
            rules.append(rule)
    if method == hmCssClass:
        idents = [name_to_identifier(n) for n in class_names]
        rules += media_rules(style, dark, print_rules, idents)
    sheet = CRLF.join(rules)
    body_tag = b"<body>"
    if method in (hmHtmlTags, hmCssStyle) and _body_color(style) is not None:
        body_tag = (b'<body style="background-color : ' + color_to_html(_body_color(style))
                    + b';">')

    generator = title + b" " + PROGRAM_VERSION + b" (" + home_page + b")"
    charset = b"UTF-8" if utf8 else b"windows-1250"
    if xhtml:
        head_start = (b'<?xml version="1.0" encoding="' + charset + b'"?>' + CRLF
                      + XHTML_DOCTYPE + b'<html xmlns="' + XHTML_NAMESPACE
                      + b'" xml:lang="cs" lang="cs">' + CRLF
                      + b"<head>" + CRLF
                      + b'<meta http-equiv="Content-Type" content="text/html; charset='
                      + charset + b'" />' + CRLF
                      + b'<meta name="generator" content="' + generator + b'" />' + CRLF
                      + b"<title>")
    else:
        head_start = (b"<html>" + CRLF
                      + b"<head>" + CRLF
                      + b'<meta http-equiv="Content-Type" content="text/html; charset='
                      + charset + b'">' + CRLF
                      + b'<meta name="generator" content="' + generator + b'">' + CRLF
                      + b"<title>")
    head_end = b"</title>" + CRLF
    if sheet and xhtml:
        # A character-data section that CSS reads as comments; "]]>" split across two sections.
        head_end += (b'<style type="text/css">/*<![CDATA[*/' + CRLF
                     + sheet.replace(b"]]>", b"]]]]><![CDATA[>") + CRLF + b"/*]]>*/" + CRLF
                     + b"</style>" + CRLF)
    elif sheet:
        head_end += (b"<style><!--" + CRLF + sheet + CRLF + b"// -->" + CRLF + b"</style>" + CRLF)
    head_end += b"</head>" + CRLF + body_tag + b"<pre>"
    if utf8:
        pairs = [(cp1250_to_utf8(o), cp1250_to_utf8(c)) for o, c in pairs]
        sheet, head_start, head_end = map(cp1250_to_utf8, (sheet, head_start, head_end))
    if fragment:
        return Markup(pairs, sheet, b'<pre class="' + FRAGMENT_CLASS + b'">', b"</pre>",
                      b'<pre class="' + FRAGMENT_CLASS + b'">', b"", xhtml, utf8, numbers, True)
    return Markup(pairs, sheet, head_start + b"%s" + head_end, DOCUMENT_EPILOGUE,
                  head_start, head_end, xhtml, utf8, numbers)


def style_sheet_file(style, class_names=None, line_numbers: bool = False) -> bytes:
    """What kavro-cli --sheet writes: the class method's rules in UTF-8, each line ending CR LF,
    with @charset first when they hold a byte above 127; nothing without rules."""
    sheet = build_markup(style, hmCssClass, False, class_names, line_numbers=line_numbers).sheet
    if not sheet:
        return b""
    sheet = cp1250_to_utf8(sheet)
    if max(sheet) > 127:
        sheet = b'@charset "UTF-8";' + CRLF + sheet
    return sheet + CRLF


# ---------------------------------------------------------------------------------------------
# Page titles: the file name in the page's code page

def _cp1250_encoder():
    table = {}
    for b in range(256):
        try:
            ch = bytes([b]).decode("cp1250")
        except UnicodeDecodeError:
            ch = chr(b)  # the five bytes the code page leaves undefined stand for themselves
        table[ord(ch)] = b
    return table


_CP1250_OF = _cp1250_encoder()


def utf8_to_cp1250_references(name: bytes) -> bytes:
    """A valid UTF-8 name in Windows-1250, characters it lacks as "&#N;"; other bytes unchanged."""
    try:
        text = name.decode("utf-8")
    except UnicodeDecodeError:
        return name
    out = bytearray()
    for ch in text:
        b = _CP1250_OF.get(ord(ch))
        if b is not None:
            out.append(b)
        else:
            out += b"&#%d;" % ord(ch)
    return bytes(out)


def cp1250_to_utf8(text: bytes) -> bytes:
    """Windows-1250 bytes as UTF-8; the five bytes the code page leaves undefined stand for the
    characters of their own number."""
    return "".join(chr(b) if b in UNDEFINED_CP1250 else bytes([b]).decode("cp1250")
                   for b in text).encode("utf-8")


UNDEFINED_CP1250 = {0x81, 0x83, 0x88, 0x90, 0x98}


def is_utf8(text: bytes) -> bool:
    try:
        text.decode("utf-8")
        return True
    except UnicodeDecodeError:
        return False


# U+FFFE and U+FFFF in UTF-8: characters no XML document may hold, even as references.
_NONCHARACTERS = re.compile(rb"\xef\xbf[\xbe\xbf]")


def page_title(source_path: bytes, utf8: bool = False, xhtml: bool = False) -> bytes:
    """The file name in the page's code page, control characters as references (in XHTML those
    that XML forbids, all below 32 but TAB, LF and CR, and in a UTF-8 name U+FFFE and U+FFFF, as
    U+FFFD). A UTF-8 page keeps a UTF-8 name as it is and takes any other name for
    Windows-1250."""
    name = bytearray()
    for b in escape_text(source_path[source_path.rfind(b"/") + 1:]):
        if b >= 0x20:
            name.append(b)
        elif xhtml and b not in (0x09, 0x0A, 0x0D):
            name += b"&#xFFFD;"
        else:
            name += b"&#%d;" % b
    name = bytes(name)
    if xhtml and is_utf8(name):
        name = _NONCHARACTERS.sub(b"&#xFFFD;", name)
    if utf8:
        try:
            name.decode("utf-8")
            return name
        except UnicodeDecodeError:
            return cp1250_to_utf8(name)
    return utf8_to_cp1250_references(name)


# How much of a source that cannot be read twice (a pipe) decides the page's code page.
STREAM_DECISION_BYTES = 4 * 1024 * 1024


def page_is_utf8(encoding: int, source: bytes, stream: bool = False) -> bool:
    """Whether the page of `source` (all its bytes) declares UTF-8. With seAuto: the bytes hold one
    above 127 and are well-formed UTF-8 as a whole; for a stream only its first
    STREAM_DECISION_BYTES count, and a character cut there counts as well-formed."""
    if encoding == seUtf8:
        return True
    if encoding == seWindows1250:
        return False
    cut = stream and len(source) >= STREAM_DECISION_BYTES
    if cut:
        source = source[:STREAM_DECISION_BYTES]
    try:
        source.decode("utf-8")  # Python's codec is RFC 3629's: no overlongs, no surrogates
    except UnicodeDecodeError as e:
        if not (cut and e.reason == "unexpected end of data"):
            return False
    return max(source, default=0) > 127


# ---------------------------------------------------------------------------------------------
# Language detection

DETECTION_ROWS = [
    (b"*.asm", slAssembler),
    (b"*.bas", slVisualBasic),
    (b"*.vbs", slVBScript),
    (b"*.c;*.cpp;*.h;*.hpp", slCpp),
    (b"*.js", slJavaScript),
    (b"*.java", slJava),
    (b"*.pas;*.dpr;*.dpk", slPascal),
]


def extract_extension(name: bytes) -> bytes:
    dot = name.rfind(b".")
    if dot < 0 or dot < name.rfind(b"/"):
        return b""
    return name[dot:]


def detect_language(name: bytes) -> int:
    probe = upper_ascii(extract_extension(name)) + b";"
    result = slUnknown
    for patterns, language in DETECTION_ROWS:
        if probe in upper_ascii(patterns) + b";":
            result = language
            break
    if probe in upper_ascii(b"*.txt") + b";":
        result = slText
    return result


# ---------------------------------------------------------------------------------------------
# Source lines

CTRL_Z = 0x1A


def expand_tabs(data: bytes, width: int, utf8: bool) -> bytes:
    """Every TAB as the spaces to the next multiple of `width` columns. A column is a byte of a
    Windows-1250 page, a character of a UTF-8 page (a byte that is no continuation of the
    character before it); CRs take none, an LF starts the line again."""
    out = []
    for raw in data.split(b"\n"):
        line = bytearray()
        column = 0
        pending = 0  # continuation bytes the UTF-8 character in work still takes
        for b in raw:
            if b == 0x09:
                n = width - column % width
                line += b" " * n
                column += n
                pending = 0
                continue
            line.append(b)
            if b == 0x0D:
                continue
            if utf8 and pending and 0x80 <= b <= 0xBF:
                pending -= 1
                continue
            column += 1
            pending = 0
            if utf8:
                if 0xC2 <= b <= 0xDF:
                    pending = 1
                elif 0xE0 <= b <= 0xEF:
                    pending = 2
                elif 0xF0 <= b <= 0xF4:
                    pending = 3
        out.append(bytes(line))
    return b"\n".join(out)


def read_lines(data: bytes) -> list[bytes]:
    """LF ends a line and every CR is dropped; a Ctrl+Z first in a line ends the source; a last
    line without LF counts."""
    lines = []
    pos, n = 0, len(data)
    while pos < n:
        end = data.find(b"\n", pos)
        if end < 0:
            raw, pos = data[pos:], n
        else:
            raw, pos = data[pos:end], end + 1
        line = raw.replace(b"\r", b"")
        if line[:1] == b"\x1a":
            break
        lines.append(line)
    return lines


# ---------------------------------------------------------------------------------------------
# Keyword tables and word tests

def _words(text: str) -> frozenset:
    return frozenset(upper_ascii(w.encode()) for w in text.split())


KEYWORDS = {
    slAssembler: _words('''
        aaa aad aam adc add and arpl bound bsf bsr bswap bt btc btr bts call cbw cdq clc cld cli
        clts cmc cmp cmps cmpsb cmpsd cmpsw cmpxchg cwd cwde daa das dec div emms enter f2xm1 fabs
        fadd faddp fbld fbstp fchs fclex fcmovb fcmovbe fcmove fcmovnb fcmovnbe fcmovne fcmovnu
        fcmovu fcom fcomi fcomip fcomp fcompp fcos fdecstp fdiv fdivp fdivr fdivrp femms ffree fiadd
        ficom ficomp fidiv fidivr fild fimul fincstp finit fist fistp fisub fisubr fld fld1 fldcw
        fldenv fldl2e fldl2t fldlg2 fldln2 fldpi fldz fmul fmulp fnclex fninit fnop fnsave fnstcw
        fnstenv fnstsw fpatan fprem1 fptan frndint frstor fsave fscale fsin fsincos fsqrt fst fstcw
        fstenv fstp fstsw fsub fsubp fsubr fsubrp ftst fucom fucomi fucomip fucomp fucompp fwait
        fxch fxtract fyl2xp1 hlt idiv imul in inc ins insb insd insw int into invd invlpg iret iretd
        iretw ja jae jb jbe jc jcxz je jecxz jg jge jl jle jmp jna jnae jnb jnbe jnc jne jng jnge
        jnl jnle jno jnp jns jnz jo jp jpe jpo js jz lahf lar lds lea leave les lfs lgdt lgs lidt
        lldt lmsw lock lods lodsb lodsd lodsw loop loope loopne loopnz loopz lsl lss ltr mov movd
        movq movs movsb movsd movsw movsx movzx mul neg nop not or out outs outsb outsd outsw
        packssdw packsswb packuswb paddb paddd paddsb paddsw paddusb paddusw paddw pand pandn
        pavgusb pcmpeqb pcmpeqd pcmpeqw pcmpgtb pcmpgtd pcmpgtw pf2id pfacc pfadd pfcmpeq pfcmpge
        pfcmpgt pfmax pfmin pfmul pfrcp pfrcpit1 pfrcpit2 pfrsqit1 pfrsqrt pfsub pfsubr pi2fd
        pmaddwd pmulhrw pmulhw pmullw pop popa popad popaw popf popfd popfw por prefetch prefetchw
        pslld psllq psllw psrad psraw psrld psrlq psrlw psubb psubd psubsb psubsw psubusb psubusw
        psubw punpckhbw punpckhdq punpckhwd punpcklbw punpckldq punpcklwd push pusha pushad pushaw
        pushf pushfd pushfw pxor rcl rcr rep repe repne repnz repz ret rol ror sahf sal sar sbb scas
        scasb scasd scasw seta setae setb setbe setc sete setg setge setl setle setna setnae setnb
        setnbe setnc setne setng setnge setnl setnle setno setnp setns setnz seto setp setpo sets
        setz sgdt shl shld shr shrd sidt sldt smsw stc std sti stos stosb stosd stosw str sub test
        verr verw wait wbinvd xadd xchg xlat xlatb xor
    '''),
    slCpp: _words('''
        if do cdecl case _cdecl __cdecl char asm _asm __asm catch for break else new int __int8
        __int16 __int32 __int64 false bool long void enum delete pascal _pascal __pascal class float
        this goto auto while __thread friend signed double try __try __dispid true public inline
        __rtti __classid __declspec using const default _stdcall __stdcall union static __except
        wchar_t mutable __fastcall _fastcall short typeid sizeof __finally namespace switch typedef
        throw extern __import _import private template __closure unsigned return volatile _export
        __export __published explicit typename struct register continue __automated virtual
        protected operator dynamic_cast const_cast static_cast __property reinterpret_cast
    '''),
    slJava: _words('''
        if do case char catch for break else new int final false long package void byte float class
        this goto null while double try true public boolean default const native static super short
        finally switch assert throw interface abstract import extends private return continue
        volatile throws protected instanceof strictfp transient implements synchronized
    '''),
    slJavaScript: _words('''
        break false in this void continue for new true while delete function null typeof with else
        if return var as case debugger export super instanceof catch default extends switch is class
        do finally throw namespace const enum import try package private public use
    '''),
    slPascal: _words('''
        and array as asm begin case class const constructor destructor dispinterface div do downto
        else end except exports file finalization finally for function goto if implementation in
        inherited initialization inline interface is label library mod nil not object of on or out
        packed procedure program property raise record repeat resourcestring set shl shr string then
        threadvar to try type unit until uses var while with xor private protected public published
        automated
    '''),
    slVBScript: _words('''
        if each me do and as end in dim case call is on mod get or to rem let like imp for debug
        EndIf Else sub new false eqv set Wend then erase long redim not byte enum class shared byref
        elseif lset xor while goto loop exit double null with byval rset next public select boolean
        true event single type stop const static error until integer empty resume variant nothing
        typeof option private explicit function optional Randomize currency preserve ParamArray
        raiseevent implements property
    '''),
    slVisualBasic: _words('''
        ddb if each me and do as cdbl abs end asc tab iif mid eof dim rgb base fv beep call case is
        on chr loc date dir len mod get name lof or cdate log val tan to atn clng rnd cos begin let
        hex spc pv imp oct dateadd clear for fix seek sgn line lcase lock err else chdir sub sin new
        csng int left cvar kill set rate space eqv ccur irr sln exp cint wend time cbool then long
        syd erase ucase redim pmt not circle open raise now npv byte from nper sqr class close mkdir
        object datediff cbyte lset elseif shell str goto xor put while mirr isdate ipmt exit loop
        double with second cstr pset trim right rmdir rset hour next filelen public array command
        select gosub boolean width timer ppmt freefile single cverr reset lbound chdrive stop month
        module const compare ltrim static curdir format weekday error write until unlock ubound
        print integer rtrim empty instr input deftype msgbox resume minute switch gbcolor isobject
        variant datepart string nothing isnull getobject option private datevalue fileattr isarray
        filecopy dateserial getattr return environ explicit typename system function version iserror
        sendkeys setattr strcomp doevents isempty randomize currency vartype createobject timevalue
        filedatetime isnumeric strconv timeserial appactivate attribute ismissing property
    '''),
}

KEYWORD_TABLE_SIZES = {slAssembler: 373, slCpp: 94, slJava: 52, slJavaScript: 43, slPascal: 71,
                       slVBScript: 84, slVisualBasic: 213}

# TAB separates words in every scanner.
SEPARATOR_CHARS = frozenset(b"\t !\"&'()*+,-./:;<=>?@[]{}")
NUMBER_STARTS = frozenset(b"$0123456789")


def is_number_start(word: bytes) -> bool:
    return word[0] in NUMBER_STARTS


def is_keyword(language: int, word: bytes) -> bool:
    if language == slCpp and word[:1] == b"#":
        return True
    return upper_ascii(word) in KEYWORDS[language]


# ---------------------------------------------------------------------------------------------
# The line conversion and the scanners

smNormal, smString, smComment = 0, 1, 2


# The references of a line number's markup, after those of the six categories.
NUMBER_CODES = (12, 13, 14)
LINE_NUMBER_WIDTH = 4


def OPEN(c):
    return 2 * c


def CLOSE(c):
    return 2 * c + 1


class Body:
    """Converted text with the markup as references: text[0], codes[0], text[1], ... text[-1].
    A code is 2*c for Open(c) and 2*c+1 for Close(c)."""

    __slots__ = ("text", "codes")

    def __init__(self):
        self.text = [bytearray()]
        self.codes = []

    def write(self, data):
        self.text[-1] += data

    def mark(self, code):
        self.codes.append(code)
        self.text.append(bytearray())

    def render(self, codes_markup) -> bytes:
        """The text with every reference replaced by codes_markup[code]."""
        n = len(self.codes)
        if n == 0:
            return bytes(self.text[0])
        tags = operator.itemgetter(*self.codes)(codes_markup)
        if n == 1:
            tags = (tags,)
        parts = [None] * (2 * n + 1)
        parts[0::2] = self.text
        parts[1::2] = tags
        return b"".join(parts)


_ESCAPES = {0x26: b"&amp;", 0x3C: b"&lt;", 0x3E: b"&gt;"}
_BACKSLASH = 0x5C


class Scanner:
    """The shared line conversion. A language gives its separators, its separator rules
    (`separator`), its word rules (`word`) and its end-of-line rule (`end_of_line`)."""

    separators = SEPARATOR_CHARS
    language = slText

    def __init__(self, body: Body):
        self.body = body
        self.mode = smNormal
        self.skip = 0
        self.kind = None  # CommentKind or QuoteKind
        self.in_asm = False
        self.asm_depth = 0

    # rule shapes
    def string_start(self, quote):
        self.body.write(quote)
        self.body.mark(OPEN(hiString))
        self.mode = smString
        self.skip = 1

    def string_end(self):
        self.body.mark(CLOSE(hiString))
        self.mode = smNormal

    def comment_start(self):
        self.body.mark(OPEN(hiComment))
        self.mode = smComment

    def comment_end(self, delimiter):
        self.body.write(delimiter)
        self.body.mark(CLOSE(hiComment))
        self.mode = smNormal
        self.skip = len(delimiter)

    def comment_end_at_line_end(self):
        self.body.mark(CLOSE(hiComment))
        self.mode = smNormal

    def marked(self, category, word):
        self.body.mark(OPEN(category))
        self.body.write(word)
        self.body.mark(CLOSE(category))

    def classify(self, word):
        """The common word rule: number, keyword, or plain."""
        if is_number_start(word):
            self.marked(hiNumber, word)
        elif is_keyword(self.language, word):
            self.marked(hiKeyword, word)
        else:
            self.body.write(word)

    # per-language rules
    def separator(self, line, i, ch):
        pass

    def word(self, word):
        if self.mode != smNormal:
            self.body.write(word)
        else:
            self.classify(word)

    def end_of_line(self):
        pass

    # the line
    def convert_line(self, line: bytes):
        seps = self.separators
        body = self.body
        n = len(line)
        i = 0
        while i < n:
            while i < n and line[i] in seps:
                ch = line[i]
                if self.skip > 0:
                    self.skip -= 1
                escape = _ESCAPES.get(ch)
                if escape is not None:
                    body.write(escape)
                    self.skip = 1
                self.separator(line, i, ch)
                if self.skip == 0:
                    body.write(bytes((ch,)))
                i += 1
            start = i
            while i < n and line[i] not in seps:
                i += 1
            if i > start:
                self.word(line[start:i])
        self.end_of_line()

    def close_at_source_end(self):
        """What is still open after the last line, innermost first."""
        if self.mode == smString:
            self.body.mark(CLOSE(hiString))
        elif self.mode == smComment:
            self.body.mark(CLOSE(hiComment))
        if self.asm_markup_open():
            self.body.mark(CLOSE(hiAssembler))

    def asm_markup_open(self):
        return False

    def convert(self, lines, numbered=False):
        for n, line in enumerate(lines, 1):
            if numbered:
                self.line_number(n)
            self.convert_line(line)
            self.body.write(CRLF)
        self.close_at_source_end()

    def line_number(self, n):
        """The number stands in the normal text's markup alone: what runs on from the line before
        is closed around it, innermost first, and opened again."""
        inner = {smString: hiString, smComment: hiComment}.get(self.mode)
        in_asm = self.asm_markup_open()
        if inner is not None:
            self.body.mark(CLOSE(inner))
        if in_asm:
            self.body.mark(CLOSE(hiAssembler))
        digits = b"%d" % n
        self.body.mark(NUMBER_CODES[0])
        self.body.write(digits)
        self.body.mark(NUMBER_CODES[1])
        self.body.write(digits.rjust(LINE_NUMBER_WIDTH) + b" ")
        self.body.mark(NUMBER_CODES[2])
        if in_asm:
            self.body.mark(OPEN(hiAssembler))
        if inner is not None:
            self.body.mark(OPEN(inner))


def _next_is(line, i, ch):
    return i + 1 < len(line) and line[i + 1] == ch


def _after_backslash(line, i):
    return i > 0 and line[i - 1] == _BACKSLASH


BRACE, PAREN_STAR, LINE, BLOCK = "brace", "paren-star", "line", "block"
DOUBLE, SINGLE = 0x22, 0x27


class PascalScanner(Scanner):
    language = slPascal

    def separator(self, line, i, ch):
        if ch == 0x7B:  # {
            if self.mode == smNormal:
                self.kind = BRACE
                self.comment_start()
        elif ch == 0x7D:  # }
            if self.mode == smComment and self.kind == BRACE:
                self.comment_end(b"}")
        elif ch == 0x28:  # (
            if _next_is(line, i, 0x2A) and self.mode == smNormal:
                self.kind = PAREN_STAR
                self.comment_start()
        elif ch == 0x2A:  # *
            if _next_is(line, i, 0x29) and self.mode == smComment and self.kind == PAREN_STAR:
                self.comment_end(b"*)")
        elif ch == 0x2F:  # /
            if _next_is(line, i, 0x2F) and self.mode == smNormal:
                self.kind = LINE
                self.comment_start()
        elif ch == SINGLE:
            if self.mode == smNormal:
                self.string_start(b"'")
            elif self.mode == smString:
                self.string_end()

    def word(self, word):
        if self.mode != smNormal:
            self.body.write(word)
            return
        upper = upper_ascii(word)
        if self.in_asm and upper == b"END":
            self.body.mark(CLOSE(hiAssembler))
            self.in_asm = False
        if word[0] == 0x23:  # '#'
            self.marked(hiString, word)
        elif is_number_start(word):
            self.marked(hiNumber, word)
        elif is_keyword(slPascal, word) and not self.in_asm:
            self.marked(hiKeyword, word)
        else:
            self.body.write(word)
        if upper == b"ASM" and not self.in_asm:
            self.body.mark(OPEN(hiAssembler))
            self.in_asm = True

    def asm_markup_open(self):
        return self.in_asm

    def end_of_line(self):
        if self.mode == smComment and self.kind == LINE:
            self.comment_end_at_line_end()


class JavaScanner(Scanner):
    """Block and line comments and double-quoted strings with the backslash test."""
    language = slJava

    def separator(self, line, i, ch):
        if ch == 0x2F:  # /
            if self.mode == smNormal:
                if _next_is(line, i, 0x2A):
                    self.kind = BLOCK
                    self.comment_start()
                elif _next_is(line, i, 0x2F):
                    self.kind = LINE
                    self.comment_start()
        elif ch == 0x2A:  # *
            if _next_is(line, i, 0x2F) and self.mode == smComment and self.kind == BLOCK:
                self.comment_end(b"*/")
        elif ch == DOUBLE or ch == SINGLE:
            self.quote(line, i, ch)
        else:
            self.braces(ch)

    def quote(self, line, i, ch):
        if ch == DOUBLE and not _after_backslash(line, i):
            if self.mode == smNormal:
                self.string_start(b'"')
            elif self.mode == smString:
                self.string_end()

    def braces(self, ch):
        pass

    def end_of_line(self):
        if self.mode == smComment and self.kind == LINE:
            self.comment_end_at_line_end()


class CppScanner(JavaScanner):
    language = slCpp

    def braces(self, ch):
        if self.mode != smNormal or not self.in_asm:
            return
        if ch == 0x7B:  # {
            if self.asm_depth == 0:
                self.body.write(b"{")
                self.body.mark(OPEN(hiAssembler))
                self.skip = 1
            self.asm_depth += 1
        elif ch == 0x7D:  # }
            if self.asm_depth <= 1:
                if self.asm_depth == 1:  # before any "{" no markup was opened
                    self.body.mark(CLOSE(hiAssembler))
                self.in_asm = False
                self.asm_depth = 0
            else:
                self.asm_depth -= 1

    def word(self, word):
        if self.mode != smNormal:
            self.body.write(word)
            return
        if is_number_start(word):
            self.marked(hiNumber, word)
        elif is_keyword(slCpp, word) and not self.in_asm:
            self.marked(hiKeyword, word)
        else:
            self.body.write(word)
        if upper_ascii(word) == b"ASM" and not self.in_asm:
            self.in_asm = True
            self.asm_depth = 0

    def asm_markup_open(self):
        return self.in_asm and self.asm_depth > 0


class JavaScriptScanner(JavaScanner):
    language = slJavaScript

    def quote(self, line, i, ch):
        if _after_backslash(line, i):
            return
        if self.mode == smNormal:
            self.kind = ch
            self.string_start(bytes((ch,)))
        elif self.mode == smString and self.kind == ch:
            self.string_end()


class AssemblerScanner(Scanner):
    language = slAssembler

    def separator(self, line, i, ch):
        if ch == 0x3B:  # ;
            if self.mode == smNormal:
                self.comment_start()
        elif ch == 0x2F:  # /
            if _next_is(line, i, 0x2F) and self.mode == smNormal:
                self.comment_start()
        elif ch == DOUBLE or ch == SINGLE:
            if _after_backslash(line, i):
                return
            if self.mode == smNormal:
                self.kind = ch
                self.string_start(bytes((ch,)))
            elif self.mode == smString and self.kind == ch:
                self.string_end()

    def end_of_line(self):
        if self.mode == smComment:
            self.comment_end_at_line_end()


class VBScriptScanner(Scanner):
    language = slVBScript

    def separator(self, line, i, ch):
        if ch == SINGLE:
            if self.mode == smNormal:
                self.comment_start()
        elif ch == DOUBLE:
            if self.mode == smNormal:
                self.string_start(b'"')
            elif self.mode == smString:
                self.string_end()

    def end_of_line(self):
        if self.mode == smComment:
            self.comment_end_at_line_end()


class VisualBasicScanner(VBScriptScanner):
    language = slVisualBasic

    def word(self, word):
        if self.mode != smNormal:
            self.body.write(word)
        elif is_number_start(word):
            self.marked(hiNumber, word)
        elif upper_ascii(word) == b"REM":
            self.body.mark(OPEN(hiComment))
            self.body.write(word)
            self.mode = smComment
        elif is_keyword(slVisualBasic, word):
            self.marked(hiKeyword, word)
        else:
            self.body.write(word)


class TextScanner(Scanner):
    language = slText

    def separator(self, line, i, ch):
        if ch == 0x28:  # (
            if self.mode == smNormal:
                self.comment_start()
        elif ch == 0x29:  # )
            if self.mode == smComment:
                self.comment_end(b")")
        elif ch == DOUBLE:
            if self.mode == smNormal:
                self.string_start(b'"')
            elif self.mode == smString:
                self.string_end()

    def word(self, word):
        if self.mode == smNormal and is_number_start(word):
            self.marked(hiNumber, word)
        else:
            self.body.write(word)


SCANNERS = {
    slAssembler: AssemblerScanner,
    slCpp: CppScanner,
    slJava: JavaScanner,
    slJavaScript: JavaScriptScanner,
    slPascal: PascalScanner,
    slVBScript: VBScriptScanner,
    slVisualBasic: VisualBasicScanner,
    slText: TextScanner,
}


def scan(language: int, source: bytes, numbered: bool = False, tab_width: int = 0,
         utf8: bool = False) -> Body:
    """The converted lines of `source` (each ending CR LF), markup as references; with
    `numbered` each line begins with its number, with `tab_width` TABs are spaces (columns
    counted in the code page `utf8` says)."""
    if tab_width:
        source = expand_tabs(source, tab_width, utf8)
    body = Body()
    SCANNERS[language](body).convert(read_lines(source), numbered)
    return body


# ---------------------------------------------------------------------------------------------
# A conversion

# The control characters that XML 1.0 allows nowhere: all but TAB, LF and CR.
# What an XML parser rejects in a page, by its code page: the control characters but TAB, LF and
# CR; in Windows-1250 also the five bytes it leaves undefined, in UTF-8 U+FFFE and U+FFFF.
_XML_FORBIDDEN_CP1250 = re.compile(rb"[\x00-\x08\x0b\x0c\x0e-\x1f\x81\x83\x88\x90\x98]")
_XML_FORBIDDEN_UTF8 = re.compile(rb"[\x00-\x08\x0b\x0c\x0e-\x1f]|\xef\xbf[\xbe\xbf]")


def render_page(body: Body, markup: Markup, title: bytes) -> bytes:
    """An XHTML page has no line break after its head: XML keeps the one after "<pre>", which
    would show as a blank first line. Each byte or character XML rejects becomes U+FFFD."""
    codes = markup.codes()
    head = markup.head_start if markup.fragment else markup.head_start + title + markup.head_end
    page = b"".join([
        head, markup.pairs[hiNormalText][0],
        b"" if markup.xhtml or markup.fragment or markup.numbers else CRLF,
        body.render(codes),
        markup.pairs[hiNormalText][1], b"" if markup.fragment else CRLF,
        markup.epilogue, CRLF,
    ])
    if markup.xhtml:
        forbidden = _XML_FORBIDDEN_UTF8 if markup.utf8 else _XML_FORBIDDEN_CP1250
        page = forbidden.sub(b"&#xFFFD;", page)
    return page


@dataclass
class Settings:
    """What one conversion reads besides the two files."""
    style_file: object = None  # path of the style file; None or a missing file: the defaults
    method: int = hmCssClass
    xhtml: bool = False
    class_names: list = field(default_factory=lambda: list(DEFAULT_CLASS_NAMES))
    title: bytes = DEFAULT_TITLE
    home_page: bytes = b""
    encoding: int = seAuto
    line_numbers: bool = False
    tab_width: int = 0  # 0: TABs stay
    fragment: bool = False


def resolve_language(language: int, source_path: bytes) -> int:
    if language == slAutodetect:
        language = detect_language(source_path)
    return language if language in SCANNERS else slUnknown


def convert_file(settings: Settings, source_path: bytes, target_path: bytes, language: int):
    """Converts one file. Returns False (and touches no target) when no scanner fits the
    language; raises ConvertError for a bad style and InOutError for file failures."""
    language = resolve_language(language, source_path)
    style = load_style(settings.style_file)
    try:
        with open(source_path, "rb") as f:
            source = f.read()
    except OSError as e:
        raise InOutError(str(e)) from e
    if language == slUnknown:
        return False
    utf8 = page_is_utf8(settings.encoding, source)
    markup = build_markup(style, settings.method, settings.xhtml, settings.class_names,
                          settings.title, settings.home_page, utf8, settings.line_numbers,
                          settings.fragment)
    body = scan(language, source, settings.line_numbers, settings.tab_width, utf8)
    page = render_page(body, markup, page_title(source_path, utf8, settings.xhtml))
    try:
        with open(target_path, "wb") as f:
            f.write(page)
    except OSError as e:
        raise InOutError(str(e)) from e
    return True


def main(argv=None):
    p = argparse.ArgumentParser(description="Convert one source file into a highlighted page.")
    p.add_argument("--style", help="style file (default: none, every field at its default)")
    p.add_argument("--method", type=int, default=hmCssClass, help="0 tags, 1 style, 2 class")
    p.add_argument("--xhtml", action="store_true")
    p.add_argument("--class-names", help='";"-separated class base names')
    p.add_argument("--title", default="Kavro", help="application title")
    p.add_argument("--home-page", default="", help="home page address")
    p.add_argument("--language", type=int, default=slAutodetect, help="0 detect, 1..8")
    p.add_argument("--encoding", choices=ENCODING_NAMES, default="auto",
                   help="the source encoding (default: auto)")
    p.add_argument("--line-numbers", action="store_true")
    p.add_argument("--tab-width", type=int, default=0, help="1..16; 0 (default): TABs stay")
    p.add_argument("--fragment", action="store_true", help="the <pre> element alone")
    p.add_argument("source")
    p.add_argument("target")
    a = p.parse_args(argv)
    settings = Settings(a.style, a.method & 0xFF, a.xhtml, title=os.fsencode(a.title),
                        home_page=os.fsencode(a.home_page),
                        encoding=ENCODING_NAMES.index(a.encoding), line_numbers=a.line_numbers,
                        tab_width=a.tab_width, fragment=a.fragment)
    if a.class_names is not None:
        settings.class_names = [n.encode("cp1250") for n in a.class_names.split(";")]
    try:
        ok = convert_file(settings, os.fsencode(a.source), os.fsencode(a.target), a.language)
    except (ConvertError, InOutError) as e:
        print(e, file=sys.stderr)
        return 1
    if not ok:
        print("language not recognised", file=sys.stderr)
        return 3
    return 0


if __name__ == "__main__":
    sys.exit(main())
