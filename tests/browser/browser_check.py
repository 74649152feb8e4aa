#!/usr/bin/env python3
"""Pages with line numbers as a browser shows them, in headless Chromium.

    browser_check.py --cli BUILD/kavro-cli [--shots DIR]

Checks that selecting all of a page with line numbers and copying it gives the source text
without a number, for every method and both formats, that "page.html#L42" scrolls line 42 to
the top of the window, and that a line that wraps (a block with white-space: pre-wrap) keeps its
number on its first row. With --shots it also writes screenshots of a page with line numbers and
of a fragment embedded in a small host page with the sheet of --sheet.

Exit status 0 when every check holds, 1 when one fails, 77 (skipped) when no Chromium is
installed.
"""

from __future__ import annotations

import argparse
import base64
import os
import re
import shutil
import subprocess
import sys
import tempfile

from chromium import SKIPPED, browser_or_skip, chromium_args

# A source whose strings and comments run on across lines, with TABs, escapes and Czech text.
SOURCE = "".join(
    [
        "program Cisla;\n",
        "{ a comment that runs on\n",
        "\tacross <two> lines & more }\n",
        "var s: string;\n",
        "  s := 'a line long enough to wrap in a narrow window, " + "and on " * 20 + "';\n",
        "begin\n",
        "  s := 'a string\n",
        "on two lines';\n",
        "  asm\n",
        "\tmov eax, 1 { in asm\n",
        "\t}\n",
        "  end;\n",
    ]
    + [f"  s := s + 'řádek {n}'; {{ {n} }}\n" for n in range(12, 120)]
    + ["end.\n"]
).encode("utf-8")

# Selects everything and copies the selection's text into the page, base64 of its UTF-8, where
# --dump-dom shows it; also where line 42 stands once the page has scrolled to its fragment.
PROBE = b"""<script>
window.addEventListener('load', function () {
  setTimeout(function () {
    var s = window.getSelection();
    s.removeAllRanges();
    s.selectAllChildren(document.body);
    var text = s.toString();
    s.removeAllRanges();
    var line = document.getElementById('L42');
    var out = document.createElement('div');
    out.id = 'probe';
    out.setAttribute('data-copied', btoa(unescape(encodeURIComponent(text))));
    out.setAttribute('data-top', line ? String(Math.round(line.getBoundingClientRect().top)) : 'none');
    out.setAttribute('data-scrolled', String(Math.round(window.scrollY)));
    document.body.appendChild(out);
  }, 300);
});
</script>"""


# The same page in a narrow block that wraps its lines: where line 5, which is long, puts its number
# and its rows.
WRAP_PROBE = b"""<style>pre { white-space: pre-wrap; width: 30em; }</style><script>
window.addEventListener('load', function () {
  setTimeout(function () {
    var number = document.getElementById('L5'), next = document.getElementById('L6');
    var range = document.createRange();
    range.setStartAfter(number);
    range.setEndBefore(next);
    var tops = {};
    var rects = range.getClientRects();
    for (var i = 0; i < rects.length; ++i) tops[Math.round(rects[i].top)] = true;
    var out = document.createElement('div');
    out.id = 'wrap';
    out.setAttribute('data-rows', String(Object.keys(tops).length));
    out.setAttribute('data-number', String(Math.round(number.getBoundingClientRect().top)));
    out.setAttribute('data-first', String(Math.round(rects[0].top)));
    document.body.appendChild(out);
  }, 300);
});
</script>"""


def run_chromium(exe, work, *more):
    profile = tempfile.mkdtemp(prefix="profile-", dir=work)
    try:
        return subprocess.run(chromium_args(exe, profile, *more), capture_output=True,
                              timeout=120, stdin=subprocess.DEVNULL)
    finally:
        shutil.rmtree(profile, ignore_errors=True)


def probe(exe, work, page_path, fragment=""):
    """(copied text, top of line 42 in pixels, scrolled) as the browser has them."""
    url = "file://" + page_path + fragment
    r = run_chromium(exe, work, "--window-size=800,600", "--virtual-time-budget=5000",
                     "--dump-dom", url)
    dom = r.stdout.decode("utf-8", "replace")
    m = re.search(r'id="probe" data-copied="([^"]*)" data-top="([^"]*)" data-scrolled="([^"]*)"',
                  dom)
    if not m:
        raise RuntimeError(f"no probe in the page: status {r.returncode}\n{r.stderr[-2000:]!r}")
    return base64.b64decode(m.group(1)).decode("utf-8"), m.group(2), m.group(3)


def with_probe(page: bytes, probe_text: bytes = PROBE) -> bytes:
    at = page.rfind(b"</body>")
    return page[:at] + probe_text + page[at:] if at >= 0 else page + probe_text


def wrapped(exe, work, page: bytes):
    """(rows of line 5, top of its number, top of its first row) in a block that wraps."""
    path = os.path.join(work, "wrapped.html")
    with open(path, "wb") as f:
        f.write(with_probe(page, WRAP_PROBE))
    r = run_chromium(exe, work, "--window-size=800,600", "--virtual-time-budget=5000",
                     "--dump-dom", "file://" + path)
    m = re.search(r'id="wrap" data-rows="(\d+)" data-number="(-?\d+)" data-first="(-?\d+)"',
                  r.stdout.decode("utf-8", "replace"))
    if not m:
        raise RuntimeError(f"no wrap probe in the page: status {r.returncode}")
    return tuple(int(g) for g in m.groups())


def convert(cli, work, args, name="cisla.pas"):
    source = os.path.join(work, name)
    with open(source, "wb") as f:
        f.write(SOURCE)
    target = os.path.join(work, "page.html")
    r = subprocess.run([cli, "-READONLY", "-q"] + args + [source, target], capture_output=True,
                       timeout=60)
    if r.returncode != 0:
        raise RuntimeError(f"kavro-cli {' '.join(args)}: {r.stderr.decode(errors='replace')}")
    with open(target, "rb") as f:
        return f.read()


def main(argv=None):
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("--cli", required=True)
    p.add_argument("--shots", help="folder for the screenshots")
    a = p.parse_args(argv)
    exe = browser_or_skip()
    if exe is None:
        return SKIPPED
    cli = os.path.realpath(a.cli)
    failures = []
    expected = SOURCE.decode("utf-8")
    with tempfile.TemporaryDirectory(prefix="kavro-browser-") as work:
        for method in ("tags", "style", "class"):
            for fmt in ("html", "xhtml"):
                if method == "tags" and fmt == "xhtml":
                    continue
                what = f"-METHOD:{method} -FORMAT:{fmt}"
                page = convert(cli, work, ["--line-numbers", f"-METHOD:{method}",
                                           f"-FORMAT:{fmt}", "-ENCODING:utf8"])
                # An XHTML page named so is read by the XML parser.
                path = os.path.join(work, "probed." + fmt)
                with open(path, "wb") as f:
                    f.write(with_probe(page))
                copied, top, scrolled = probe(exe, work, path, "#L42")
                # Without CSS (the tags method) the numbers are plain text and copied.
                if method != "tags" and copied != expected:
                    failures.append(f"{what}: the copied text is not the source:\n"
                                    f"{copied[:400]!r}\nexpected\n{expected[:400]!r}")
                if method == "tags" and "  42 " not in copied:
                    failures.append(f"{what}: the plain numbers are not in the copied text")
                if top == "none" or abs(int(top)) > 2 or int(scrolled) <= 0:
                    failures.append(f"{what}: #L42 left line 42 at {top} px "
                                    f"(scrolled {scrolled} px)")
                print(f"{what}: copied {len(copied)} characters, #L42 at {top} px", flush=True)
                if fmt == "html":
                    rows, number, first = wrapped(exe, work, page)
                    if rows < 2 or abs(number - first) > 2:
                        failures.append(f"{what}: wrapped line 5 has {rows} rows, its number at "
                                        f"{number} px and its first row at {first} px")
                    print(f"{what}: line 5 wraps into {rows} rows, its number on the first",
                          flush=True)

        if a.shots:
            os.makedirs(a.shots, exist_ok=True)
            page = convert(cli, work, ["--line-numbers", "--tab-width=4", "-STYLE:Normal"])
            path = os.path.join(work, "numbered.html")
            with open(path, "wb") as f:
                f.write(page)
            run_chromium(exe, work, "--window-size=700,500", "--hide-scrollbars",
                         "--virtual-time-budget=3000",
                         "--screenshot=" + os.path.join(a.shots, "page-line-numbers.png"),
                         "file://" + path)
            fragment = convert(cli, work, ["--fragment", "--line-numbers", "--tab-width=4",
                                           "-ENCODING:utf8"])
            sheet = subprocess.run([cli, "-READONLY", "--sheet", "--line-numbers"],
                                   capture_output=True, timeout=60).stdout
            host = (b'<!DOCTYPE html>\n<html><head><meta charset="utf-8"><title>Blog</title>\n'
                    b"<style>body { font-family: sans-serif; max-width: 40em; margin: 2em auto; "
                    b"} pre.kavro { background: #f6f6f6; border: 1px solid #ccc; padding: .5em; "
                    b"max-height: 14em; overflow: auto; }\n" + sheet + b"</style></head><body>\n"
                    b"<h1>A post with code</h1><p>The loop below is a fragment written by "
                    b"kavro-cli --fragment, styled by the sheet of kavro-cli --sheet.</p>\n"
                    + fragment + b"<p>Text after the code goes on as usual.</p></body></html>\n")
            path = os.path.join(work, "host.html")
            with open(path, "wb") as f:
                f.write(host)
            run_chromium(exe, work, "--window-size=800,600", "--hide-scrollbars",
                         "--virtual-time-budget=3000",
                         "--screenshot=" + os.path.join(a.shots, "fragment-in-host.png"),
                         "file://" + path)

    for failure in failures:
        print("FAILED: " + failure, flush=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
