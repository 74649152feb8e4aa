#!/usr/bin/env python3
"""Differential test: pages written by kavro-cli against the reference conversion (kavroref).

    compare.py --cli BUILD/kavro-cli [--build-dir BUILD] (--generate | --corpus DIR | --src PATH...)

The script builds a temporary program folder (a copy of kavro-cli, the styles, and optionally a
language folder and kavro.ini), converts every source with every chosen setting there, converts
the same sources with the reference, and compares the bytes. Settings: style x method x format,
language detected from the name, and the first source encoding of --encodings (the others with
one style); sources given by --src are also converted with the languages of --syntax. Sources with names a batch line can carry are converted in one kavro-cli batch per
setting; the others one by one.

Every XHTML page that matches is also read by an XML parser (expat), which must accept it; pages
that declare UTF-8 for a source that is no UTF-8 (-ENCODING:utf8 on a Windows-1250 source) are
left out of that check.
A mismatch prints the file, the settings, the first differing offset and the lines of both pages
around it. The last line is "N passed, M failed"; the exit status is non-zero on any mismatch.
"""

from __future__ import annotations

import argparse
import concurrent.futures
import dataclasses
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import xml.parsers.expat
from collections import Counter
from dataclasses import dataclass

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import gen_corpus  # noqa: E402
import kavroref as k  # noqa: E402

METHODS = {"tags": k.hmHtmlTags, "style": k.hmCssStyle, "class": k.hmCssClass}
SENTINEL = b"this file was here before the conversion\r\n"
BATCH_UNSAFE = re.compile(rb"[*?]|^[-/]")


@dataclass(frozen=True)
class Setting:
    style: str
    method: str  # "tags", "style", "class", or a number written into kavro.ini
    fmt: str  # "html" or "xhtml"
    syntax: int  # 0 detects from the name
    encoding: str = "auto"  # one of kavroref.ENCODING_NAMES
    print_rules: bool = False
    options: str = ""  # page options joined by "+": "lines", "tab:N", "fragment", "print", "dark"

    def __str__(self):
        return (f"-SYNTAX:{self.syntax} -FORMAT:{self.fmt} -METHOD:{self.method} "
                f"-STYLE:{self.style} -ENCODING:{self.encoding}"
                + (" --print-rules" if self.print_rules else "")
                + "".join(" " + a for a in self.option_arguments))

    @property
    def line_numbers(self):
        return "lines" in self.options.split("+")

    @property
    def fragment(self):
        return "fragment" in self.options.split("+")

    @property
    def tab_width(self):
        for option in self.options.split("+"):
            if option.startswith("tab:"):
                return int(option[4:])
        return 0

    @property
    def option_arguments(self):
        """The options as kavro-cli takes them."""
        arguments = []
        if self.line_numbers:
            arguments.append("--line-numbers")
        if self.tab_width:
            arguments.append(f"--tab-width={self.tab_width}")
        if self.fragment:
            arguments.append("--fragment")
        return arguments

    @property
    def encoding_value(self):
        return k.ENCODING_NAMES.index(self.encoding)

    @property
    def method_value(self):
        return METHODS[self.method] if self.method in METHODS else int(self.method) & 0xFF


class Report:
    """Counts, and the details of the first few mismatches."""

    def __init__(self, show):
        self.show = show
        self.passed = 0
        self.failed = 0
        self.by_kind = Counter()
        self.by_setting = Counter()
        self.sources = set()
        self.lock = threading.Lock()
        self.notes = []

    def ok(self):
        with self.lock:
            self.passed += 1

    def fail(self, kind, source, setting, text):
        with self.lock:
            self.failed += 1
            self.by_kind[kind] += 1
            self.sources.add(source)
            self.by_setting[(k.LANGUAGE_NAMES[setting[1]], str(setting[0]))] += 1
            if self.failed <= self.show:
                print(f"MISMATCH ({kind}) {os.fsdecode(source)!r}\n  settings: {setting[0]}"
                      f"  (language {k.LANGUAGE_NAMES[setting[1]]})\n{text}", flush=True)

    def note(self, text):
        with self.lock:
            if len(self.notes) < 20:
                self.notes.append(text)
                print(text, flush=True)


def show_lines(data: bytes, offset: int, context=2) -> list[str]:
    start = offset
    for _ in range(context + 1):
        start = data.rfind(b"\n", 0, start - 1 if start > 0 else 0) + 1 if start > 0 else 0
    end = offset
    for _ in range(context + 1):
        nxt = data.find(b"\n", end)
        end = len(data) if nxt < 0 else nxt + 1
    lines = []
    for line in data[start:end].split(b"\n"):
        text = repr(line)[2:-1]
        lines.append("    " + (text if len(text) <= 240 else text[:240] + "..."))
    return lines[:2 * context + 2]


def difference(expected: bytes, actual: bytes) -> str:
    n = min(len(expected), len(actual))
    offset = next((i for i in range(n) if expected[i] != actual[i]), n)
    return "\n".join([f"  first difference at offset {offset} (reference {len(expected)} bytes, "
                      f"kavro-cli {len(actual)} bytes)", "  reference:"]
                     + show_lines(expected, offset) + ["  kavro-cli:"]
                     + show_lines(actual, offset))


# ---------------------------------------------------------------------------------------------
# Sources

def list_files(paths, limit, max_size):
    found = []
    for path in paths:
        path = os.fsencode(path)
        if os.path.isfile(path):
            found.append(path)
            continue
        for root, dirs, files in os.walk(path):
            dirs.sort()
            for name in sorted(files):
                p = os.path.join(root, name)
                if os.path.isfile(p) and os.path.getsize(p) <= max_size:
                    found.append(p)
                if len(found) >= limit:
                    return found
    return found[:limit]


def stage_files(files, folder):
    """Copies outside files under unique names that keep their extension."""
    os.makedirs(folder, exist_ok=True)
    staged = []
    for i, path in enumerate(files):
        ext = k.extract_extension(os.path.basename(path))
        if BATCH_UNSAFE.search(ext):
            ext = b""
        target = os.path.join(folder, b"r%05d%s" % (i, ext))
        shutil.copyfile(path, target)
        staged.append(target)
    return staged


def batch_target(out_dir: bytes, source: bytes) -> bytes:
    name = os.path.basename(source)
    dot = name.rfind(b".")
    stem = name[:dot] if dot >= 0 else name
    return os.path.join(out_dir, stem + b".html")


def xml_error(page: bytes, fragment_code_page: bytes = b""):
    """Why an XML parser rejects the page, or None; no DTD is read. A fragment, which declares no
    code page, is read in the one given."""
    if fragment_code_page:
        page = b'<?xml version="1.0" encoding="' + fragment_code_page + b'"?>' + page
    parser = xml.parsers.expat.ParserCreate()
    try:
        parser.Parse(page, True)
    except xml.parsers.expat.ExpatError as e:
        return str(e)
    return None


# ---------------------------------------------------------------------------------------------
# Reference pages

class Reference:
    def __init__(self, program_dir, title, class_names, home_page):
        self.program_dir = program_dir
        self.title = title
        self.class_names = class_names
        self.home_page = home_page
        self.bodies = {}
        self.markups = {}
        self.utf8 = {}
        self.lock = threading.Lock()

    def body(self, language, source, setting=None, utf8=False):
        numbered = setting is not None and setting.line_numbers
        tab_width = setting.tab_width if setting is not None else 0
        key = (language, source) if not (numbered or tab_width) else \
            (language, source, numbered, tab_width, utf8 and tab_width != 0)
        body = self.bodies.get(key)
        if body is None:
            with open(source, "rb") as f:
                body = k.scan(language, f.read(), numbered, tab_width, utf8)
            with self.lock:
                self.bodies[key] = body
        return body

    def is_utf8(self, setting, source):
        key = (setting.encoding_value, source)
        utf8 = self.utf8.get(key)
        if utf8 is None:
            with open(source, "rb") as f:
                utf8 = k.page_is_utf8(setting.encoding_value, f.read())
            with self.lock:
                self.utf8[key] = utf8
        return utf8

    def declares_what_it_holds(self, setting, source):
        """Whether the page's declared code page can be right: not so for a page forced to declare
        UTF-8 for a source that is no UTF-8."""
        if setting.encoding_value != k.seUtf8:
            return True
        key = ("well-formed", source)
        valid = self.utf8.get(key)
        if valid is None:
            with open(source, "rb") as f:
                valid = k.is_utf8(f.read())
            with self.lock:
                self.utf8[key] = valid
        return valid

    def markup(self, setting, utf8=False):
        key = (setting.style, setting.method_value, setting.fmt, utf8, setting.print_rules,
               setting.line_numbers, setting.fragment)
        markup = self.markups.get(key)
        if markup is None:
            styles_dir = os.path.join(self.program_dir, "styles")
            path = os.path.join(styles_dir, setting.style + ".ini")
            try:
                style = k.load_style(path)
            except k.ConvertError as e:
                markup = e
            else:
                dark = k.load_partner_style(styles_dir, path)
                markup = k.build_markup(style, setting.method_value, setting.fmt == "xhtml",
                                        self.class_names, self.title, self.home_page, utf8,
                                        setting.line_numbers, setting.fragment, dark,
                                        setting.print_rules)
            with self.lock:
                self.markups[key] = markup
        return markup

    def page(self, setting, source):
        """The expected page; None when no page is written; a ConvertError for a bad style."""
        markup = self.markup(setting)
        if isinstance(markup, Exception):
            return markup
        language = k.resolve_language(setting.syntax, source)
        if language == k.slUnknown:
            return None
        utf8 = self.is_utf8(setting, source)
        return k.render_page(self.body(language, source, setting, utf8),
                             self.markup(setting, utf8),
                             k.page_title(source, utf8, setting.fmt == "xhtml")), language


# ---------------------------------------------------------------------------------------------
# Runs

class Runner:
    def __init__(self, args, report, reference, work):
        self.args = args
        self.report = report
        self.reference = reference
        self.work = work
        self.count = 0
        self.count_lock = threading.Lock()

    @staticmethod
    def stored_tags(setting):
        """XHTML with the tags method: a usage error on the command line, so the method is the
        one stored in kavro.ini (the page then takes inline CSS)."""
        return setting.method == "tags" and setting.fmt == "xhtml"

    def program_dir_for(self, setting):
        if self.stored_tags(setting):
            return self.args.numeric_program_dirs["0"]
        if setting.method in METHODS:
            return self.args.program_dir
        return self.args.numeric_program_dirs[setting.method]

    def command(self, setting):
        cmd = [os.path.join(self.program_dir_for(setting), "kavro-cli"), "-READONLY",
               f"-SYNTAX:{setting.syntax}", f"-FORMAT:{setting.fmt}", f"-STYLE:{setting.style}",
               f"-ENCODING:{setting.encoding}"]
        if setting.method in METHODS and not self.stored_tags(setting):
            cmd.append(f"-METHOD:{setting.method}")
        if setting.print_rules:
            cmd.append("--print-rules")
        return cmd + setting.option_arguments

    def out_dir(self):
        with self.count_lock:
            self.count += 1
            n = self.count
        d = os.path.join(self.work, b"out", b"%05d" % n)
        os.makedirs(d)
        return d

    def check(self, setting, source, target, expected, status=None):
        """Compares one page; expected as from Reference.page."""
        language = k.resolve_language(setting.syntax, source)
        where = (setting, language)
        try:
            with open(target, "rb") as f:
                actual = f.read()
        except FileNotFoundError:
            actual = None
        if isinstance(expected, Exception):
            if actual is not None and actual != SENTINEL:
                self.report.fail("page written despite a bad style", source, where,
                                 f"  {expected}")
            elif status == 0:
                self.report.fail("bad style reported as success", source, where, f"  {expected}")
            else:
                self.report.ok()
            return
        if expected is None:
            if actual is None or actual == SENTINEL:
                self.report.ok()
            else:
                self.report.fail("page for an unrecognised language", source, where,
                                 "  the existing target was overwritten")
            return
        page = expected[0]
        if actual is None:
            self.report.fail("no page", source, where, f"  exit status {status}")
        elif actual != page:
            self.report.fail("bytes differ", source, where, difference(page, actual))
        elif (setting.fmt == "xhtml" and self.reference.declares_what_it_holds(setting, source)
              and (error := xml_error(actual, self.fragment_code_page(setting, source)))
              is not None):
            self.report.fail("XHTML page an XML parser rejects", source, where, f"  {error}")
        else:
            self.report.ok()

    def fragment_code_page(self, setting, source):
        if not setting.fragment:
            return b""
        return b"UTF-8" if self.reference.is_utf8(setting, source) else b"windows-1250"

    def run(self, cmd, cwd=None):
        try:
            return subprocess.run(cmd, cwd=cwd, stdin=subprocess.DEVNULL, capture_output=True,
                                  timeout=self.args.timeout)
        except subprocess.TimeoutExpired:
            self.report.note(f"timeout: {' '.join(map(os.fsdecode, cmd))[:300]}")
            return None

    def batch(self, setting, sources):
        out = self.out_dir()
        expected = {}
        for source in sources:
            page = self.reference.page(setting, source)
            expected[source] = page
            if page is None:
                with open(batch_target(out, source), "wb") as f:
                    f.write(SENTINEL)
        cwd = os.path.dirname(sources[0])
        cmd = self.command(setting) + ["-MOREFILES", b"-DIR:" + out,
                                       f"-JOBS:{self.args.cli_jobs}"]
        cmd += [os.path.relpath(s, cwd) if os.path.dirname(s) == cwd else s for s in sources]
        result = self.run(cmd, cwd)
        bad_style = any(isinstance(e, Exception) for e in expected.values())
        if result is not None and result.returncode != 0 and not bad_style:
            self.report.note(f"kavro-cli batch exit status {result.returncode} with {setting}: "
                             f"{result.stderr.decode(errors='replace')[:600]}")
        for source in sources:
            self.check(setting, source, batch_target(out, source), expected[source])
        if not self.args.keep:
            shutil.rmtree(out, ignore_errors=True)

    def single(self, setting, source):
        out = self.out_dir()
        target = os.path.join(out, b"page.html")
        expected = self.reference.page(setting, source)
        if not isinstance(expected, tuple):
            with open(target, "wb") as f:
                f.write(SENTINEL)
        result = self.run(self.command(setting) + [source, target])
        status = None if result is None else result.returncode
        self.check(setting, source, target, expected, status)
        want = 0 if isinstance(expected, tuple) else 3 if expected is None else None
        if status is not None and want is not None and status != want:
            self.report.note(f"kavro-cli exit status {status} (expected {want}) for "
                             f"{os.fsdecode(source)!r} with {setting}: "
                             f"{result.stderr.decode(errors='replace')[:300]}")
        if not self.args.keep:
            shutil.rmtree(out, ignore_errors=True)


# ---------------------------------------------------------------------------------------------
# Set-up

def home_page_from_cache(build_dir):
    try:
        with open(os.path.join(build_dir, "CMakeCache.txt"), "rb") as f:
            for line in f:
                m = re.match(rb"KAVRO_HOME_PAGE(?::[A-Z]+)?=(.*?)\r?\n?$", line)
                if m:
                    return m.group(1)
    except OSError:
        pass
    return None


def split_list_message(text: bytes) -> list[bytes]:
    """A ";"-separated list: blanks and tabs removed at the start of each item."""
    items = []
    for item in (text + b";").split(b";")[:-1]:
        items.append(item.lstrip(b" \t"))
    return items


def make_program_dir(folder, cli, styles_dirs, jazyky, ini_data):
    os.makedirs(os.path.join(folder, "styles"))
    shutil.copy2(cli, os.path.join(folder, "kavro-cli"))
    for d in styles_dirs:
        for name in sorted(os.listdir(d)):
            p = os.path.join(d, name)
            if os.path.isfile(p):
                shutil.copyfile(p, os.path.join(folder, "styles", name))
    if jazyky:
        shutil.copytree(jazyky, os.path.join(folder, "jazyky"))
    if ini_data is not None:
        with open(os.path.join(folder, "kavro.ini"), "wb") as f:
            f.write(ini_data)


def style_names(styles_dirs):
    names = set()
    for d in styles_dirs:
        for name in os.listdir(d):
            if name.lower().endswith(".ini") and "." not in name[:-4] and name[:-4]:
                names.add(name[:-4])
    return sorted(names, key=str.lower)


def parse_args(argv):
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("--cli", required=True, help="the built kavro-cli")
    p.add_argument("--build-dir", help="build folder: styles/ and CMakeCache.txt (default: the "
                                       "folder of --cli)")
    p.add_argument("--home-page", help="home page address (default: KAVRO_HOME_PAGE of the "
                                       "CMake cache)")
    p.add_argument("--styles-dir", action="append",
                   help="folder of style files (default: BUILD/styles and this script's styles/)")
    p.add_argument("--styles", help="comma-separated style names (default: every style found)")
    p.add_argument("--methods", default="tags,style,class",
                   help="tags, style, class, or numbers (written into kavro.ini)")
    p.add_argument("--formats", default="html,xhtml")
    p.add_argument("--encodings", default="auto",
                   help="source encodings: auto, cp1250, utf8; the first with every setting, the "
                        "others with the one style of the one-by-one conversions")
    p.add_argument("--options", default="",
                   help="comma-separated page option sets, each options joined by '+' (lines, "
                        "tab:N, fragment, print: print rules, dark: the style partnered, which "
                        "names a dark partner): each set with every method and format, the first "
                        "style, the batch sources and every encoding; none: only the plain pages")
    p.add_argument("--generate", action="store_true", help="convert a generated corpus")
    p.add_argument("--per-language", type=int, default=200, help="generated files per language")
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("--corpus", help="a corpus written by gen_corpus.py")
    p.add_argument("--src", action="append", default=[], help="source files or folders")
    p.add_argument("--limit", type=int, default=3000, help="at most this many --src files")
    p.add_argument("--max-size", type=int, default=1 << 20, help="skip larger --src files")
    p.add_argument("--syntax", default="0",
                   help="comma-separated SYNTAX values for --src files (0 detects)")
    p.add_argument("--forced-sample", type=int, default=40,
                   help="corpus files converted with each forced language 1..8")
    p.add_argument("--single-style", default="full",
                   help="style of the one-by-one conversions (default: full, else the first)")
    p.add_argument("--jazyky", help="language folder for a translated run")
    p.add_argument("--ini", help="kavro.ini for a translated run")
    p.add_argument("--title", help="the translated application title")
    p.add_argument("--class-names", help="the translated class-name list (';'-separated)")
    p.add_argument("--jobs", type=int, default=os.cpu_count() or 2, help="parallel kavro-cli runs")
    p.add_argument("--cli-jobs", type=int, default=1, help="-JOBS of each batch")
    p.add_argument("--timeout", type=float, default=600)
    p.add_argument("--show", type=int, default=12, help="mismatches shown in detail")
    p.add_argument("--keep", action="store_true", help="keep the work folder")
    return p.parse_args(argv)


def main(argv=None):
    args = parse_args(argv)
    cli = os.path.realpath(args.cli)
    build_dir = args.build_dir or os.path.dirname(cli)
    home_page = (os.fsencode(args.home_page) if args.home_page is not None
                 else home_page_from_cache(build_dir))
    if home_page is None:
        print("no home page address: give --home-page or a build folder with CMakeCache.txt",
              file=sys.stderr)
        return 2
    styles_dirs = args.styles_dir or [os.path.join(build_dir, "styles"),
                                      os.path.join(HERE, "styles")]
    styles_dirs = [d for d in styles_dirs if os.path.isdir(d)]
    styles = args.styles.split(",") if args.styles else style_names(styles_dirs)
    title = args.title.encode("cp1250") if args.title else k.DEFAULT_TITLE
    class_names = list(k.DEFAULT_CLASS_NAMES)
    if args.class_names is not None:
        for i, name in enumerate(split_list_message(args.class_names.encode("cp1250"))[:6]):
            class_names[i] = name

    work = tempfile.mkdtemp(prefix="kavro-compare-")
    try:
        ini_data = None
        if args.ini:
            with open(args.ini, "rb") as f:
                ini_data = f.read()
        args.program_dir = os.path.join(work, "program")
        make_program_dir(args.program_dir, cli, styles_dirs, args.jazyky, ini_data)
        methods = args.methods.split(",")
        args.numeric_program_dirs = {}
        formats = args.formats.split(",")
        if "tags" in methods and "xhtml" in formats and ini_data is not None:
            print("XHTML with the tags method needs its own kavro.ini; left out with --ini",
                  file=sys.stderr)
            formats_for_tags = [f for f in formats if f != "xhtml"]
        else:
            formats_for_tags = formats
        for m in methods + (["0"] if "tags" in methods and "xhtml" in formats_for_tags else []):
            if m in METHODS or m in args.numeric_program_dirs:
                continue
            if ini_data is not None:
                print(f"method {m} needs its own kavro.ini; left out with --ini", file=sys.stderr)
                continue
            d = os.path.join(work, f"program-method-{m}")
            make_program_dir(d, cli, styles_dirs, None,
                             b"[Konverze]\r\nMetoda zvyrazneni=%s\r\n" % m.encode())
            args.numeric_program_dirs[m] = d
        methods = [m for m in methods if m in METHODS or m in args.numeric_program_dirs]

        batch_sources, single_sources, src_sources = [], [], []
        corpus = args.corpus
        if args.generate:
            corpus = os.path.join(work, "corpus")
            gen_corpus.generate(corpus, args.per_language, args.seed)
        if corpus:
            corpus = os.fsencode(corpus)
            for root, dirs, files in os.walk(os.path.join(corpus, b"batch")):
                batch_sources += [os.path.join(root, f) for f in sorted(files)]
            for root, dirs, files in os.walk(os.path.join(corpus, b"single")):
                dirs.sort()
                single_sources += [os.path.join(root, f) for f in sorted(files)]
        if args.src:
            files = list_files(args.src, args.limit, args.max_size)
            src_sources = stage_files(files, os.path.join(os.fsencode(work), b"src"))

        reference = Reference(args.program_dir, title, class_names, home_page)
        report = Report(args.show)
        runner = Runner(args, report, reference, os.fsencode(work))
        single_style = args.single_style if args.single_style in styles else styles[0]
        # A method without markup looks the same with every style that loads.
        encodings = args.encodings.split(",")
        settings = [Setting(s, m, f, 0, encodings[0]) for s in styles for m in methods
                    for f in (formats_for_tags if m == "tags" else formats)
                    if m in METHODS or s == single_style
                    or isinstance(reference.markup(Setting(s, m, f, 0)), Exception)]
        settings += [Setting(single_style, m, f, 0, e) for e in encodings[1:] for m in methods
                     for f in (formats_for_tags if m == "tags" else formats) if m in METHODS]
        # Print rules with every style, in both formats, and once with each inline method (which
        # cannot carry them).
        settings += [Setting(s, "class", f, 0, encodings[0], True) for s in styles
                     for f in formats if "class" in methods]
        settings += [Setting(single_style, m, f, 0, encodings[0], True) for m in ("tags", "style")
                     if m in methods for f in (formats_for_tags if m == "tags" else formats)]
        option_sets = [o for o in args.options.split(",") if o]
        if option_sets:
            # The options' own table: each set with every method, format and encoding.
            # "print" asks for print rules; "dark" takes a style that names a dark partner.
            def option_style(o):
                return "partnered" if "dark" in o.split("+") and "partnered" in styles \
                    else single_style
            settings = [Setting(option_style(o), m, f, 0, e, "print" in o.split("+"), options=o)
                        for o in option_sets for e in encodings for m in methods
                        for f in (formats_for_tags if m == "tags" else formats)]

        tasks = []  # (function, arguments)
        for setting in settings:
            if batch_sources:
                tasks.append((runner.batch, (setting, batch_sources)))
            for syntax in (int(x) for x in args.syntax.split(",")):
                if src_sources:
                    tasks.append((runner.batch, (dataclasses.replace(setting, syntax=syntax),
                                                 src_sources)))
        if batch_sources and args.forced_sample > 0 and settings:
            step = max(1, len(batch_sources) // args.forced_sample)
            sample = batch_sources[::step][:args.forced_sample]
            for syntax in range(1, 9):
                bases = [b for b in settings if b.style == single_style and b.method in METHODS]
                for base in bases[:1] + bases[-1:]:
                    s = Setting(base.style, base.method, base.fmt, syntax, base.encoding)
                    tasks.append((runner.batch, (s, sample)))
        for setting in (s for s in settings if s.style == single_style and s.method in METHODS
                        and not (s.options and s.encoding != encodings[0])):
            for source in single_sources:
                tasks.append((runner.single, (setting, source)))
        bad = [n for n in styles if isinstance(reference.markup(Setting(n, "class", "html", 0)),
                                               Exception)]
        print(f"{len(batch_sources) + len(src_sources)} batch sources, {len(single_sources)} "
              f"single sources, {len(styles)} styles ({', '.join(styles)}"
              f"{'; failing to load: ' + ', '.join(bad) if bad else ''}), methods "
              f"{','.join(methods)}, formats {','.join(formats)}; {len(tasks)} kavro-cli runs",
              flush=True)

        # Scan every source with its languages first, in worker processes.
        wanted = set()
        for fn, (setting, *rest) in tasks:
            for source in (rest[0] if fn == runner.batch else [rest[0]]):
                language = k.resolve_language(setting.syntax, source)
                if language != k.slUnknown:
                    wanted.add((language, source))
        prescan(reference, sorted(wanted), args.jobs)

        with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
            futures = [pool.submit(fn, *a) for fn, a in tasks]
            for f in concurrent.futures.as_completed(futures):
                f.result()
    finally:
        if args.keep:
            print(f"work folder kept: {work}")
        else:
            shutil.rmtree(work, ignore_errors=True)

    if report.failed:
        print("mismatches by kind: " + ", ".join(f"{n} {kind}" for kind, n in
                                                 report.by_kind.most_common())
              + f"; in {len(report.sources)} distinct sources")
        print("mismatches by language and settings (most first):")
        for (lang, setting), n in report.by_setting.most_common(15):
            print(f"  {n:6d}  {lang:8s} {setting}")
    print(f"{report.passed} passed, {report.failed} failed")
    return 1 if report.failed or report.passed == 0 else 0


def _scan_one(item):
    language, source = item
    with open(source, "rb") as f:
        return item, k.scan(language, f.read())


def prescan(reference, items, jobs):
    if jobs <= 1 or len(items) < 64:
        for item in items:
            reference.body(*item)
        return
    with concurrent.futures.ProcessPoolExecutor(max_workers=jobs) as pool:
        for item, body in pool.map(_scan_one, items, chunksize=32):
            reference.bodies[item] = body


if __name__ == "__main__":
    sys.exit(main())
