#!/usr/bin/env python3
"""Pages of a style with a dark partner and print rules as a browser shows them, in headless
Chromium driven through its DevTools pipe.

    media_check.py --cli BUILD/kavro-cli [--shots DIR]

Converts a Pascal source with the shipped style Daylight (whose dark partner is Midnight) and
with Dark (no partner), with print rules, as HTML and as XHTML, and reads the computed style of
the body and of one token of every category under emulated media: on screen with a light and a
dark colour scheme, and in print. On screen the page shows the style's colours, or its partner's
when the reader prefers dark; in print it has no background and no border, keeps bold, italic
and underline, and every text reads on white paper (WCAG 2 contrast of 4.5:1 at least). The
expected colours come from the style files, read by the reference in tests/reference/. With
--shots it writes a screenshot of each of the three.

Exit status 0 when every check holds, 1 when one fails, 77 (skipped) when no Chromium is
installed.
"""

from __future__ import annotations

import argparse
import base64
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "reference"))

import kavroref as k  # noqa: E402
from chromium import SKIPPED, browser_or_skip, chromium_args  # noqa: E402

SHOTS = {("screen", "light"): "page-light.png", ("screen", "dark"): "page-dark.png",
         ("print", "light"): "page-print.png"}

SOURCE = (b"program Media;\r\n"
          b"{ a comment }\r\n"
          b"const Count = 42;\r\n"
          b"begin\r\n"
          b"  WriteLn('a string', Count);\r\n"
          b"  asm\r\n"
          b"    mov ax, 1\r\n"
          b"  end;\r\n"
          b"end.\r\n")

# The computed style of the body and of the first element of each class, as JSON.
PROBE = """JSON.stringify((function () {
  function style(e) {
    var s = getComputedStyle(e);
    return {color: s.color, background: s.backgroundColor, border: s.borderTopStyle,
            borderWidth: s.borderTopWidth, weight: s.fontWeight, italic: s.fontStyle,
            decoration: s.textDecorationLine};
  }
  var out = {body: style(document.body)};
  CLASSES.forEach(function (name) {
    var e = document.querySelector('span.' + name);
    if (e) out[name] = style(e);
  });
  return out;
})())"""


class DevTools:
    """Headless Chromium with one page, spoken to through --remote-debugging-pipe: JSON messages
    ended by a NUL byte, the browser reading fd 3 and writing fd 4."""

    def __init__(self, exe, work):
        self.profile = tempfile.mkdtemp(prefix="profile-", dir=work)
        args = chromium_args(exe, self.profile, "--hide-scrollbars", "--remote-debugging-pipe")
        to_browser, self._in = os.pipe()
        self._out, from_browser = os.pipe()
        self.process = subprocess.Popen(
            ["sh", "-c", f'exec "$@" 3<&{to_browser} 4>&{from_browser}', "sh"] + args,
            pass_fds=(to_browser, from_browser), stdin=subprocess.DEVNULL,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(to_browser)
        os.close(from_browser)
        self._buffer = b""
        self._id = 0
        self.deadline = time.monotonic() + 120
        target = self.call("Target.createTarget", {"url": "about:blank"})["targetId"]
        self.session = self.call("Target.attachToTarget",
                                 {"targetId": target, "flatten": True})["sessionId"]
        self.call("Page.enable", session=True)
        self.call("Emulation.setDeviceMetricsOverride",
                  {"width": 640, "height": 260, "deviceScaleFactor": 1, "mobile": False},
                  session=True)

    def call(self, method, params=None, session=False):
        self._id += 1
        message = {"id": self._id, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = self.session
        os.write(self._in, json.dumps(message).encode() + b"\0")
        while True:
            while b"\0" not in self._buffer:
                if time.monotonic() > self.deadline:
                    raise RuntimeError("Chromium does not answer")
                chunk = os.read(self._out, 1 << 16)
                if not chunk:
                    raise RuntimeError(f"Chromium ended during {method}")
                self._buffer += chunk
            line, self._buffer = self._buffer.split(b"\0", 1)
            reply = json.loads(line)
            if reply.get("id") == self._id:
                if "error" in reply:
                    raise RuntimeError(f"{method}: {reply['error']}")
                return reply.get("result", {})

    def open(self, path):
        self.call("Page.navigate", {"url": "file://" + path}, session=True)
        for _ in range(100):
            state = self.evaluate("document.readyState")
            if state == "complete":
                return
            time.sleep(0.05)
        raise RuntimeError(f"{path} does not load")

    def emulate(self, media, scheme):
        self.call("Emulation.setEmulatedMedia",
                  {"media": media, "features": [{"name": "prefers-color-scheme", "value": scheme}]},
                  session=True)

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", {"expression": expression, "returnByValue": True},
                           session=True)
        return result["result"].get("value")

    def screenshot(self, path):
        data = self.call("Page.captureScreenshot", {"format": "png"}, session=True)["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))

    def close(self):
        try:
            self.call("Browser.close")
            self.process.wait(timeout=20)
        except Exception:
            self.process.kill()
            self.process.wait()
        finally:
            os.close(self._in)
            os.close(self._out)
            shutil.rmtree(self.profile, ignore_errors=True)


def rgb(value: int) -> str:
    """A colour value as getComputedStyle writes it."""
    return f"rgb({value & 0xFF}, {(value >> 8) & 0xFF}, {(value >> 16) & 0xFF})"


def parse_rgb(text: str):
    """A computed colour as a colour value; None for a transparent one."""
    m = re.fullmatch(r"rgba?\((\d+), (\d+), (\d+)(?:, ([\d.]+))?\)", text)
    if not m or (m.group(4) is not None and float(m.group(4)) == 0):
        return None
    r, g, b = (int(m.group(i)) for i in (1, 2, 3))
    return r | (g << 8) | (b << 16)


def convert(cli, work, style, fmt):
    source = os.path.join(work, "media.pas")
    with open(source, "wb") as f:
        f.write(SOURCE)
    target = os.path.join(work, f"{style}.{fmt}")  # an XHTML page is read by the XML parser
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "LANG": "cs_CZ.UTF-8"}
    r = subprocess.run([cli, "-READONLY", "-q", f"-STYLE:{style}", f"-FORMAT:{fmt}",
                        "-METHOD:class", "--print-rules", source, target],
                       capture_output=True, timeout=60, env=env)
    if r.returncode != 0:
        raise RuntimeError(f"kavro-cli -STYLE:{style}: {r.stderr.decode(errors='replace')}")
    return target


def check_screen(failures, what, seen, style, names):
    """On screen: the body and every category in the colours of `style`."""
    normal = style[k.hiNormalText]
    if normal.BackgroundUseColor and seen["body"]["background"] != rgb(normal.BackgroundColor):
        failures.append(f"{what}: the body is {seen['body']['background']}, "
                        f"not {rgb(normal.BackgroundColor)}")
    for item, name in enumerate(names):
        if name not in seen:
            continue
        want = k.drawn_font_color(style, item)
        if seen[name]["color"] != rgb(want):
            failures.append(f"{what}: .{name} is {seen[name]['color']}, not {rgb(want)}")
        s = style[item]
        if s.BackgroundUseColor and seen[name]["background"] != rgb(s.BackgroundColor):
            failures.append(f"{what}: .{name} stands on {seen[name]['background']}, "
                            f"not {rgb(s.BackgroundColor)}")


def check_print(failures, what, seen, style, names):
    """In print: no background, no border, the font styles kept, every text readable on white."""
    for name, s in seen.items():
        if parse_rgb(s["background"]) is not None:
            failures.append(f"{what}: {name} has the background {s['background']} in print")
        if s["border"] != "none" and s["borderWidth"] != "0px":
            failures.append(f"{what}: {name} has a {s['border']} border in print")
        ink = parse_rgb(s["color"])
        if ink is None or k.contrast_ratio(ink, 0xFFFFFF) < 4.5:
            failures.append(f"{what}: {name} prints in {s['color']}, hard to read on paper")
    for item, name in enumerate(names):
        if name not in seen:
            continue
        s = style[item]
        if s.FontStyleB and seen[name]["weight"] != "700":
            failures.append(f"{what}: .{name} is not bold in print")
        if s.FontStyleI and seen[name]["italic"] != "italic":
            failures.append(f"{what}: .{name} is not italic in print")
        if s.FontStyleU and "underline" not in seen[name]["decoration"]:
            failures.append(f"{what}: .{name} is not underlined in print")


def main(argv=None):
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("--cli", required=True)
    p.add_argument("--shots", help="folder for the screenshots")
    a = p.parse_args(argv)
    exe = browser_or_skip()
    if exe is None:
        return SKIPPED
    cli = os.path.realpath(a.cli)
    styles_dir = os.path.join(os.path.dirname(cli), "styles")
    names = [k.name_to_identifier(n).decode() for n in k.DEFAULT_CLASS_NAMES]
    probe = PROBE.replace("CLASSES", json.dumps(names))
    failures = []
    with tempfile.TemporaryDirectory(prefix="kavro-media-") as work:
        devtools = DevTools(exe, work)
        try:
            for style_name in ("Daylight", "Dark"):
                path = os.path.join(styles_dir, style_name + ".ini")
                style = k.load_style(path)
                dark = k.load_partner_style(styles_dir, path) or style
                for fmt in ("html", "xhtml"):
                    page = convert(cli, work, style_name, fmt)
                    devtools.open(page)
                    for media, scheme, expected in (("screen", "light", style),
                                                    ("screen", "dark", dark),
                                                    ("print", "light", None),
                                                    ("print", "dark", None)):
                        devtools.emulate(media, scheme)
                        seen = json.loads(devtools.evaluate(probe))
                        what = f"{style_name} {fmt.upper()} {media} {scheme}"
                        if expected is not None:
                            check_screen(failures, what, seen, expected, names)
                        else:
                            check_print(failures, what, seen, style, names)
                        keyword = seen.get(names[k.hiKeyword], {}).get("color")
                        print(f"{what}: body {seen['body']['background']}, keyword {keyword}",
                              flush=True)
                        shot = SHOTS.get((media, scheme))
                        if a.shots and style_name == "Daylight" and fmt == "html" and shot:
                            os.makedirs(a.shots, exist_ok=True)
                            devtools.screenshot(os.path.join(a.shots, shot))
        finally:
            devtools.close()
    for failure in failures:
        print("FAILED: " + failure, flush=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
