#!/usr/bin/env python3
"""Checks that no two files of the source tree define a class, struct, union or enum
of the same name in the same namespace.

Usage: scripts/check-type-names.py [source root, default: the tree this script is in]

Prints every name defined in more than one file with the places, and exits 1; exits 0
when every name is defined once. The test command runs it as the CTest test
type_names_check.

Why: a program links the libraries of several folders. Two types of one name are
one type to the linker: their inline members and the template code made for them
(std::vector<T>'s destructor, its growth) are merged into one copy each, so the code
of one folder runs on the other folder's objects with the wrong layout, and whether
it does depends on which calls the compiler happened to leave out of line. Names
inside an anonymous namespace, a function or a class are the file's own and are left
out; so are definitions of members declared elsewhere (`struct A::B {`).
"""
import collections
import importlib.util
import os
import re
import sys

# The source files are those the layer check walks.
_layers_spec = importlib.util.spec_from_file_location(
    "check_layers", os.path.join(os.path.dirname(os.path.abspath(__file__)), "check-layers.py"))
_layers = importlib.util.module_from_spec(_layers_spec)
_layers_spec.loader.exec_module(_layers)
source_files = _layers.source_files
TOKEN = re.compile(
    r"//[^\n]*"                           # line comment
    r"|/\*.*?\*/"                         # block comment
    r'|R"(?P<d>[^(\s]*)\(.*?\)(?P=d)"'    # raw string
    r'|"(?:\\.|[^"\\\n])*"'               # string
    r"|'(?:\\.|[^'\\\n])*'"               # character
    r"|^[ \t]*#(?:\\\n|[^\n])*"           # preprocessor line
    r"|[A-Za-z_]\w*|::|\S",
    re.S | re.M)
WORD = re.compile(r"[A-Za-z_]\w*$")
SKIPPED = ("//", "/*", "#", '"', "'", 'R"')
EXTERN_BLOCK = "extern block"


def tokens(text):
    for m in TOKEN.finditer(text):
        t = m.group(0)
        if t.lstrip().startswith(SKIPPED):
            continue
        yield t, text.count("\n", 0, m.start()) + 1


def definitions(text):
    """(qualified name, line) of every type defined at namespace scope outside an
    anonymous namespace."""
    toks = list(tokens(text))
    found = []
    scopes = []      # namespace name, "" for an anonymous one, None for any other block
    opening = None   # what the next '{' opens
    i = 0
    while i < len(toks):
        t = toks[i][0]
        if t == "namespace":
            j = i + 1
            names = []
            while j < len(toks) and (WORD.match(toks[j][0]) or toks[j][0] == "::"):
                if toks[j][0] != "::":
                    names.append(toks[j][0])
                j += 1
            if j < len(toks) and toks[j][0] == "{":
                opening = "::".join(names)
                i = j
                continue
            i = j
            continue
        if t == "extern" and i + 1 < len(toks) and toks[i + 1][0] == "{":
            opening = EXTERN_BLOCK  # extern "C" { ... }: the names stay in the enclosing namespace
            i += 1
            continue
        if t in ("class", "struct", "union", "enum") and all(s for s in scopes):
            j = i + 1
            if t == "enum" and j < len(toks) and toks[j][0] in ("class", "struct"):
                j += 1
            if j < len(toks) and WORD.match(toks[j][0]) and toks[j][0] != "final":
                name, line = toks[j]
                k = j + 1
                if k < len(toks) and toks[k][0] == "final":
                    k += 1
                if k < len(toks) and toks[k][0] == ":":  # base classes or an enum's type
                    while k < len(toks) and toks[k][0] not in ("{", ";"):
                        k += 1
                if k < len(toks) and toks[k][0] == "{":
                    found.append(("::".join([s for s in scopes if s != EXTERN_BLOCK] + [name]), line))
                    opening = None
                    i = k
                    continue
        if t == "{":
            scopes.append(opening)
            opening = None
        elif t == "}":
            if scopes:
                scopes.pop()
        elif t == ";":
            opening = None
        i += 1
    return found


def check(root):
    places = collections.defaultdict(list)
    for path in source_files(root):
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            text = f.read()
        for name, line in definitions(text):
            places[name].append(f"{path}:{line}")
    problems = []
    for name, where in sorted(places.items()):
        files = {w.rsplit(":", 1)[0] for w in where}
        if len(files) > 1:
            problems.append(f"{where[0]}: type {name} is also defined at {', '.join(where[1:])}")
    return problems


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    problems = check(root)
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
