#!/usr/bin/env python3
"""Checks that no folder of the source tree includes a folder above it.

Usage: scripts/check-layers.py [source root, default: the tree this script is in]
       scripts/check-layers.py --folders [source root]

Prints every offending #include as "file:line: ..." and exits 1; exits 0 when the
tree keeps its layers. The test command runs it as the CTest test layers_check.

The layers, lowest first. A folder may include its own files, every folder of a
lower layer, and nothing else; there are no exceptions:
  platform                                  our stand-in for the system interfaces
  devicelink, symbols, serverdata           the shared libraries, over platform only
  codeimage                                 links symbols, and nothing else
  shell                                     services, widgets and dialogs for everyone
  description                               the description of a device's settings
                                            without windows: setting items, pages,
                                            groups, events, command records, the
                                            navigation models and the value rules that
                                            the command object shares with the controls
  connection, pages, controls, dataformat, imaging, devices, batch, rfid,
  settingcodes, devicewindow, server,
  updater                                   the subsystems, in this order; connection
                                            is the command object, which records
                                            changes of the description's items;
                                            devicewindow is the configuration window,
                                            which shows panes of the subsystems below it
  app                                       the composition root: knows every subsystem
help/ (the generator of the help documents, a build tool) includes none of them.
tests/ and bench/ may include anything; nothing else includes app/.

Inside app/, the main window class (app/VendrixDlg.h) is known to the window itself
and to the composition root that makes it (VendrixApp.cpp, ProgramMain.cpp); the
parts installed on the window see it through app/MainWindow.h, so none reaches back
into the class that holds it.

--folders draws the includes folder by folder instead: each folder with the folders
it includes and how many #include lines do so, then every circle among the folders
(folders that reach each other through their includes). It exits 1 when there is one.
tests/ and bench/ are left out: they may include anything and nothing includes them.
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
SUBSYSTEMS = ["shell", "description", "connection", "pages", "controls", "dataformat", "imaging", "devices",
              "batch", "rfid", "settingcodes", "devicewindow", "server", "updater", "app"]
for i, folder in enumerate(SUBSYSTEMS):
    ALLOWED[folder] = BASE + SUBSYSTEMS[:i]
# The main window class and the files of app/ that may include it.
MAIN_WINDOW = "app/VendrixDlg.h"
MAIN_WINDOW_INCLUDERS = {"app/VendrixDlg.cpp", "app/VendrixApp.cpp", "app/ProgramMain.cpp"}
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
            if target == MAIN_WINDOW and folder == "app" and path.replace(os.sep, "/") not in MAIN_WINDOW_INCLUDERS:
                problems.append(f"{path}:{number}: includes {target}; a part of the main window sees it "
                                "through app/MainWindow.h")
                continue
            if may_include(folder, target):
                continue
            problems.append(f"{path}:{number}: {folder}/ includes {target}, a folder above it")
    return sorted(set(problems))


def folder_graph(root):
    """{folder: {folder it includes: number of #include lines}} over the source
    folders, each folder's includes of its own files left out."""
    graph = {}
    for path in source_files(root):
        folder = top_folder(path)
        if folder in UNRESTRICTED:
            continue
        edges = graph.setdefault(folder, {})
        for _, target in includes_of(root, path):
            other = top_folder(target)
            if other != folder:
                edges[other] = edges.get(other, 0) + 1
    for edges in list(graph.values()):
        for other in edges:
            graph.setdefault(other, {})
    return graph


def circles(graph):
    """Each set of two or more folders that reach each other, as one closed path
    through all of them ("a -> b -> a"), sorted."""
    def reach(start):
        seen, todo = set(), [start]
        while todo:
            for other in graph[todo.pop()]:
                if other not in seen:
                    seen.add(other)
                    todo.append(other)
        return seen

    reachable = {folder: reach(folder) for folder in graph}
    found, done = [], set()
    for folder in sorted(graph):
        if folder in done:
            continue
        members = {other for other in reachable[folder] if folder in reachable[other]} | {folder}
        done |= members
        if len(members) < 2:
            continue
        # A closed walk from the first member through every other one, each leg a
        # shortest path inside the circle.
        order = sorted(members)
        walk = [order[0]]
        for goal in order[1:] + order[:1]:
            if goal in walk[1:] and goal != order[0]:
                continue
            walk += shortest_path(graph, members, walk[-1], goal)[1:]
        found.append(" -> ".join(walk))
    return found


def shortest_path(graph, members, start, goal):
    paths, todo = {start: [start]}, [start]
    while todo:
        here = todo.pop(0)
        for other in sorted(graph[here]):
            if other in members and other not in paths:
                paths[other] = paths[here] + [other]
                todo.append(other)
            if other == goal and here != goal:
                return paths[here] + [goal]
    return [start, goal]


def draw_folders(root):
    graph = folder_graph(root)
    for folder in sorted(graph):
        edges = graph[folder]
        listed = ", ".join(f"{other} ({edges[other]})" for other in sorted(edges)) or "-"
        print(f"{folder} -> {listed}")
    found = circles(graph)
    for circle in found:
        print(f"circle: {circle}")
    if not found:
        print("no circle among the folders")
    return 1 if found else 0


def main():
    args = sys.argv[1:]
    folders = "--folders" in args
    args = [a for a in args if a != "--folders"]
    root = os.path.abspath(args[0] if args else os.path.join(os.path.dirname(__file__), ".."))
    if folders:
        return draw_folders(root)
    problems = check(root)
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} include(s) break the layers (see scripts/check-layers.py)", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
