#!/usr/bin/env python3
"""The menu entry as a desktop runs it: its Exec line unescaped and split by the rules of the
freedesktop.org desktop entry format, %F expanded, and a stand-in kavro that records its arguments.
Started from the menu (no files) the program gets no option, so it opens on its first tab;
opened with files, it gets -MOREFILES and the files, each one argument whatever its name holds.

Usage: desktop-entry-test.py DESKTOP-FILE"""
import os
import subprocess
import sys
import tempfile


def entry(path):
    values = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            key, sep, value = line.rstrip("\n").partition("=")
            if sep and key not in values:
                values[key] = value
    return values


def unescape_string(value):
    """The escapes of a string value: \\s \\n \\t \\r \\\\."""
    out, i = [], 0
    while i < len(value):
        if value[i] == "\\" and i + 1 < len(value):
            out.append({"s": " ", "n": "\n", "t": "\t", "r": "\r", "\\": "\\"}.get(value[i + 1], value[i + 1]))
            i += 2
        else:
            out.append(value[i])
            i += 1
    return "".join(out)


def split_exec(command):
    """The arguments of an Exec value: blanks separate them, double quotes group, and inside
    quotes a backslash escapes ", `, $ and itself."""
    args, current, quoted, started, i = [], [], False, False, 0
    while i < len(command):
        c = command[i]
        if quoted:
            if c == "\\" and i + 1 < len(command) and command[i + 1] in '"`$\\':
                current.append(command[i + 1])
                i += 1
            elif c == '"':
                quoted = False
            else:
                current.append(c)
        elif c == '"':
            quoted, started = True, True
        elif c == " ":
            if started or current:
                args.append("".join(current))
            current, started = [], False
        else:
            current.append(c)
        i += 1
    if quoted:
        raise ValueError("unterminated quote in Exec")
    if started or current:
        args.append("".join(current))
    return args


def expand(args, files):
    out = []
    for arg in args:
        if arg == "%F":
            out.extend(files)
        elif "%" in arg:
            raise ValueError("unexpected field code in " + arg)
        else:
            out.append(arg)
    return out


def main():
    values = entry(sys.argv[1])
    failures = 0
    types = [t for t in values.get("MimeType", "").split(";") if t]
    if "text/plain" in types or not types:
        print("FAIL: MimeType lists text/plain or nothing:", types)
        failures += 1
    args = split_exec(unescape_string(values["Exec"]))
    with tempfile.TemporaryDirectory() as tmp:
        log = os.path.join(tmp, "args")
        stub = os.path.join(tmp, "kavro")
        with open(stub, "w") as f:
            f.write('#!/bin/sh\nfor a; do printf "%s\\0" "$a"; done > "$KAVRO_ARGS"\n')
        os.chmod(stub, 0o755)
        env = {"PATH": tmp + ":/usr/bin:/bin", "KAVRO_ARGS": log}
        cases = [
            ([], []),
            (["unit1.pas"], ["-MOREFILES", "unit1.pas"]),
            (["a b.pas", "/src/c.java"], ["-MOREFILES", "a b.pas", "/src/c.java"]),
            (['$HOME "x" `y`.pas', "-odd.cpp"], ["-MOREFILES", '$HOME "x" `y`.pas', "-odd.cpp"]),
        ]
        for files, expected in cases:
            if os.path.exists(log):
                os.remove(log)
            subprocess.run(expand(args, files), env=env, check=True, timeout=20)
            with open(log, "rb") as f:
                got = [a.decode() for a in f.read().split(b"\0")[:-1]]
            if got != expected:
                print("FAIL: files", files, "gave", got, "expected", expected)
                failures += 1
    if failures == 0:
        print("the menu entry runs kavro as expected")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
