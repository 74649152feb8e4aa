#!/usr/bin/env python3
"""Writes generated Visual Basic (vb) or VBScript (vbs) source to standard output: modules of
procedures with declarations, assignments, calls, conditions, loops, strings, numbers and comments
in the proportions of ordinary code, the same text for the same seed.

    gen-basic.py vb|vbs [SIZE_BYTES] [SEED]
"""
import random
import sys

KIND = sys.argv[1] if len(sys.argv) > 1 else "vb"
SIZE = int(sys.argv[2]) if len(sys.argv) > 2 else 8 * 1024 * 1024
rng = random.Random(int(sys.argv[3]) if len(sys.argv) > 3 else 1)

NOUNS = ["Customer", "Order", "Invoice", "Item", "Record", "Count", "Total", "Name", "Path",
         "Value", "Index", "Buffer", "Line", "Field", "Result", "Status", "Price", "Amount",
         "Row", "Column", "Sheet", "Report", "Title", "Message", "Key", "Node", "List"]
VERBS = ["Load", "Save", "Find", "Update", "Print", "Check", "Read", "Write", "Open", "Close",
         "Compute", "Format", "Add", "Remove", "Show", "Parse", "Build", "Clear", "Sort"]
TYPES = ["Integer", "Long", "String", "Double", "Boolean", "Variant", "Date", "Currency"]
WORDS = ["the", "value", "of", "each", "record", "is", "checked", "before", "it", "goes", "to",
         "file", "list", "when", "user", "cancels", "nothing", "changes", "first", "last",
         "row", "total", "errors", "are", "shown", "once", "in", "a", "message", "box"]


def name():
    return rng.choice(NOUNS) + (rng.choice(NOUNS) if rng.random() < 0.4 else "")


def var():
    prefix = rng.choice(["str", "lng", "int", "dbl", "b", "obj", "v", ""]) if KIND == "vb" else ""
    return prefix + name()


def text(n):
    return " ".join(rng.choice(WORDS) for _ in range(n))


def number():
    r = rng.random()
    if r < 0.5:
        return str(rng.randint(0, 100))
    if r < 0.8:
        return str(rng.randint(0, 100000))
    if r < 0.9:
        return "&H%X" % rng.randint(0, 0xFFFF)
    return "%d.%02d" % (rng.randint(0, 999), rng.randint(0, 99))


def expr(depth=0):
    r = rng.random()
    if r < 0.3 or depth > 2:
        return var()
    if r < 0.5:
        return number()
    if r < 0.65:
        return '"' + text(rng.randint(1, 5)) + '"'
    if r < 0.85:
        op = rng.choice([" + ", " - ", " * ", " & ", " / ", " Mod ", " And ", " Or "])
        return expr(depth + 1) + op + expr(depth + 1)
    return rng.choice(VERBS) + name() + "(" + ", ".join(expr(depth + 1) for _ in range(rng.randint(0, 3))) + ")"


def cond():
    op = rng.choice([" = ", " <> ", " < ", " > ", " <= ", " >= "])
    c = expr(1) + op + expr(1)
    if rng.random() < 0.2:
        c = "Not (" + c + ")"
    if rng.random() < 0.2:
        c += rng.choice([" And ", " Or "]) + expr(1) + op + expr(1)
    return c


def comment():
    if KIND == "vb" and rng.random() < 0.15:
        return "Rem " + text(rng.randint(3, 10))
    return "' " + text(rng.randint(3, 12))


def statements(out, indent, depth):
    pad = "    " * indent
    for _ in range(rng.randint(2, 8)):
        r = rng.random()
        if r < 0.12:
            out.append(pad + comment())
        elif r < 0.25:
            if KIND == "vb":
                out.append(pad + "Dim " + var() + " As " + rng.choice(TYPES))
            else:
                out.append(pad + "Dim " + var())
        elif r < 0.5:
            line = pad + var() + " = " + expr()
            if rng.random() < 0.15:
                line += " " + comment()
            out.append(line)
        elif r < 0.62:
            out.append(pad + ("Call " if rng.random() < 0.3 else "") + rng.choice(VERBS) + name() +
                       " " + ", ".join(expr(1) for _ in range(rng.randint(0, 3))))
        elif r < 0.72 and depth < 3:
            out.append(pad + "If " + cond() + " Then")
            statements(out, indent + 1, depth + 1)
            if rng.random() < 0.4:
                out.append(pad + "Else")
                statements(out, indent + 1, depth + 1)
            out.append(pad + "End If")
        elif r < 0.8 and depth < 3:
            v = var()
            out.append(pad + "For " + v + " = 1 To " + expr(2))
            statements(out, indent + 1, depth + 1)
            out.append(pad + "Next" + (" " + v if KIND == "vb" else ""))
        elif r < 0.85 and depth < 3:
            out.append(pad + "Do While " + cond())
            statements(out, indent + 1, depth + 1)
            out.append(pad + "Loop")
        elif r < 0.9 and depth < 3:
            out.append(pad + "Select Case " + var())
            for _ in range(rng.randint(1, 3)):
                out.append(pad + "    Case " + number())
                statements(out, indent + 2, depth + 2)
            out.append(pad + "End Select")
        elif r < 0.95:
            if KIND == "vb":
                out.append(pad + "MsgBox \"" + text(rng.randint(2, 6)) + "\" & " + var() + ", vbInformation")
            else:
                out.append(pad + "WScript.Echo \"" + text(rng.randint(2, 6)) + ": \" & " + var())
        else:
            out.append(pad + "Set " + var() + " = CreateObject(\"Scripting." +
                       rng.choice(["FileSystemObject", "Dictionary"]) + "\")")


def procedure(out):
    kind = rng.choice(["Sub", "Function"])
    proc = rng.choice(VERBS) + name()
    args = []
    for _ in range(rng.randint(0, 3)):
        if KIND == "vb":
            args.append(rng.choice(["ByVal ", "ByRef ", ""]) + var() + " As " + rng.choice(TYPES))
        else:
            args.append(var())
    head = ("Private " if rng.random() < 0.4 else "Public ") if KIND == "vb" else ""
    ret = " As " + rng.choice(TYPES) if KIND == "vb" and kind == "Function" else ""
    out.append(comment())
    out.append(head + kind + " " + proc + "(" + ", ".join(args) + ")" + ret)
    if KIND == "vbs" and rng.random() < 0.3:
        out.append("    On Error Resume Next")
    statements(out, 1, 0)
    if kind == "Function":
        out.append("    " + proc + " = " + expr())
    out.append("End " + kind)
    out.append("")


def main():
    written = 0
    stdout = sys.stdout.buffer
    module = 0
    while written < SIZE:
        module += 1
        out = []
        if KIND == "vb":
            out += ["Attribute VB_Name = \"Module%d\"" % module, "Option Explicit", ""]
        else:
            out += ["' Script %d" % module, "Option Explicit", ""]
        for _ in range(rng.randint(5, 30)):
            procedure(out)
        data = ("\r\n".join(out) + "\r\n").encode("ascii")
        stdout.write(data)
        written += len(data)


main()
