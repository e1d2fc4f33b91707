#!/usr/bin/env python3
"""Checks that no folder of the source tree includes a folder above it.

Usage: scripts/check-layers.py [source root, default: the tree this script is in]

Prints every offending #include as "file:line: ..." and exits 1; exits 0 when the
tree keeps its layers. The test command runs it as the CTest test layers_check.

The layers, lowest first. A folder may include its own files, every folder of a
lower layer, and nothing else:
  platform                                  our stand-in for the system interfaces
  devicelink, symbols, serverdata           the shared libraries, over platform only
  codeimage                                 links symbols, and nothing else
  shell                                     services, widgets and dialogs for everyone
  connection, pages, controls, dataformat, imaging, devices, batch, rfid,
  settingcodes, devicewindow, server,
  updater                                   the subsystems, in this order; devicewindow
                                            is the configuration window, which shows
                                            panes of the subsystems below it
  app                                       the composition root: knows every subsystem
help/ (the generator of the help documents, a build tool) includes none of them.
tests/ and bench/ may include anything; nothing else includes app/.

The command object of connection/ records changes of the description model's setting
items, so connection/ may also include the windowless models in pages/ and
controls/model/. Those model files may in turn include only what connection/ may,
so the models never reach back into connection/ or any window above it.
"""
import os
import re
import sys

# Each folder with the folders it may include besides itself.
LIBRARIES = ["devicelink", "symbols", "serverdata"]
ALLOWED = {
    "platform": [],
    "devicelink": ["platform"],
    "symbols": ["platform"],
    "serverdata": ["platform"],
    "codeimage": ["platform", "symbols"],
    "help": [],
}
BASE = ["platform", "devicelink", "symbols", "serverdata", "codeimage"]
SUBSYSTEMS = ["shell", "description", "connection", "pages", "controls", "dataformat", "imaging", "devices", "batch", "rfid",
              "settingcodes", "devicewindow", "server", "updater", "app"]
for i, folder in enumerate(SUBSYSTEMS):
    ALLOWED[folder] = BASE + SUBSYSTEMS[:i]
# Upward includes that the design permits, as (folder, path prefix it may include).
MODEL_EXCEPTIONS = [("connection", "pages/"), ("connection", "controls/model/")]
# Folders free to include anything, and folders without C or C++ code of ours.
UNRESTRICTED = {"tests", "bench", "cmake"}
SOURCE_SUFFIXES = (".c", ".cc", ".cpp", ".cxx", ".h", ".hh", ".hpp", ".inc")
# Public include folders of the shared libraries, on the include path of their callers.
PUBLIC_INCLUDE_DIRS = ["devicelink/include", "symbols/include", "codeimage/include", "serverdata/include"]

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def source_files(root):
    for top in sorted(os.listdir(root)):
        path = os.path.join(root, top)
        if top.startswith(".") or top.startswith("build") or not os.path.isdir(path):
            continue
        for folder, dirs, files in os.walk(path):
            dirs[:] = sorted(d for d in dirs if not d.startswith("."))
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    yield os.path.relpath(os.path.join(folder, name), root)


def resolve(root, including, quote, target):
    """The including file's folder (quoted form only), the source root and the public
    include folders, in the compiler's order; None for a header outside the tree."""
    bases = [os.path.dirname(including)] if quote == '"' else []
    bases += ["", *PUBLIC_INCLUDE_DIRS]
    for base in bases:
        candidate = os.path.normpath(os.path.join(base, target))
        if candidate.startswith(".."):
            continue
        if os.path.isfile(os.path.join(root, candidate)):
            return candidate
    return None


def top_folder(path):
    return path.split(os.sep, 1)[0]


_includes = {}


def includes_of(root, path):
    cache = _includes.setdefault(root, {})
    if path not in cache:
        found = []
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if m:
                    target = resolve(root, path, m.group(1), m.group(2))
                    if target:
                        found.append((number, target))
        cache[path] = found
    return cache[path]


def may_include(folder, target):
    other = top_folder(target)
    return other == folder or other in ALLOWED.get(folder, [])


def model_exception(folder, target):
    return any(folder == f and target.startswith(prefix) for f, prefix in MODEL_EXCEPTIONS)


def model_closure_problems(root, folder, model, seen):
    """Includes of a model file that leave what `folder` may reach (its own folder
    included, which would close a loop)."""
    problems = []
    for number, inner in includes_of(root, model):
        if top_folder(inner) in ALLOWED[folder]:
            continue
        if model_exception(folder, inner):
            if inner not in seen:
                seen.add(inner)
                problems += model_closure_problems(root, folder, inner, seen)
            continue
        problems.append(f"{model}:{number}: includes {inner}, but {folder}/ includes this model file")
    return problems


def check(root):
    problems = []
    for path in source_files(root):
        folder = top_folder(path)
        if folder in UNRESTRICTED:
            continue
        if folder not in ALLOWED:
            problems.append(f"{path}:1: folder {folder}/ has no place in the layers of scripts/check-layers.py")
            continue
        for number, target in includes_of(root, path):
            if may_include(folder, target):
                continue
            if model_exception(folder, target):
                problems += model_closure_problems(root, folder, target, {target})
                continue
            problems.append(f"{path}:{number}: {folder}/ includes {target}, a folder above it")
    return sorted(set(problems))


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    problems = check(root)
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} include(s) break the layers (see scripts/check-layers.py)", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
