#!/usr/bin/env python3
"""Checks that every picture the program loads from Images/ is shipped.

Usage: scripts/check-images.py <source root> <program folder>

The names come from the sources and from the description files:
  - every string literal of the program's C++ sources (tests and benchmarks left
    out) that names a picture file (.png, .bmp, .jpg, .ico), with or without the
    leading "Images/", backslashes read as folder separators; literals with format
    or wildcard characters (%, *, |, <) are patterns, not names, and a literal
    without a folder added to a stem ("0.png" in stem + "0.png") is the ending
    of a built name;
  - the numbered pictures "bitmap<id>.png" of the ids the sources hand to
    ResourceBitmap, LoadBitmaps and StyleStrip, or keep in constants named k...Bitmap;
  - picture names in the description files of Config/ (attributes and element texts);
  - the names the program builds at run time, listed in BUILT_AT_RUN_TIME below:
    add a name there when code puts one together.
A name is shipped when <program folder>/Images/<name> exists, or, for a name
without a folder, when a file of that name lies in a folder of Images/ (the code
density legends of Images/tool/cn and en, the examples of Images/ex). The program
folder is build/bin: it holds Images/ copied from the source tree and the pictures
the build draws (the legends and the setting-code frame pictures).

Prints each missing name with where it was found and exits 1; exits 0 when all are shipped.
"""
import os
import re
import sys

PICTURE_SUFFIXES = (".png", ".bmp", ".jpg", ".jpeg", ".ico")
SOURCE_SUFFIXES = (".cpp", ".h")
# Folders of the source tree that are not the program: tests, benchmarks, build trees.
NOT_PROGRAM = {"tests", "bench", "cmake", "doc", "packaging", "scripts", "Config", "Images"}

# Names put together at run time from a stem and an ending.
BUILT_AT_RUN_TIME = {
    # Home page actions (devices/HomePageDlg.cpp): stem + "0.png" and "1.png".
    **{f"{stem}{state}.png": "devices/HomePageDlg.cpp"
       for stem in ("adv", "cfg", "editgroup", "net", "upgrade") for state in "01"},
    # Decode-result panel buttons (imaging/ui/ImageOutPutDlg.cpp): stem + "0.png" and "1.png".
    **{f"{stem}{state}.png": "imaging/ui/ImageOutPutDlg.cpp"
       for stem in ("clear", "copy", "report", "custom", "reset") for state in "01"},
    # Code density legends (settingcodes/gui/BarcodeToolDlgs.cpp): tool/<language>/<kind>.
    **{f"tool/{language}/{kind}": "settingcodes/gui/BarcodeToolDlgs.cpp"
       for language in ("cn", "en") for kind in ("Code 128.png", "Code93.png", "EAN13.png", "QR.png", "DM.png")},
    # Frame pictures of the code sheets (settingcodes/gui/SettingCodeDlgs.cpp): setcode/<name>.bmp.
    **{f"setcode/{name}.bmp": "settingcodes/gui/SettingCodeDlgs.cpp"
       for name in ("batchs", "setupe1", "setupe0", "setupn1", "setupn0")},
}

LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
JOINED = re.compile(r'\+\s*(?:wxT\(|wxS\(|_\()?\s*L?$')
NUMBERED_CALL = re.compile(r'\b(?:ResourceBitmap|LoadBitmaps|StyleStrip)\s*\(([^;{}]*?)\)\s*[;,)]')
NUMBERED_CONSTANT = re.compile(r'\bk\w*Bitmaps?\b\s*(?:\[\s*\d*\s*\])?\s*=\s*\{?([\d,\s]+)\}?\s*;')
INTEGER = re.compile(r'(?<![\w.])(\d{3,5})(?![\w.])')
CONFIG_NAME = re.compile(r'(?:"|>)([^"<>\n]*\.(?:png|bmp|jpg|jpeg|ico))(?:"|<)', re.IGNORECASE)


def program_sources(root):
    for top in sorted(os.listdir(root)):
        path = os.path.join(root, top)
        if top.startswith(".") or top.startswith("build") or top in NOT_PROGRAM or not os.path.isdir(path):
            continue
        for folder, dirs, files in os.walk(path):
            dirs[:] = sorted(d for d in dirs if not d.startswith("."))
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    yield os.path.join(folder, name)


def normalise(name):
    name = name.replace("\\\\", "/").replace("\\", "/")
    return name[len("Images/"):] if name.startswith("Images/") else name


def is_picture_name(text):
    return (text.lower().endswith(PICTURE_SUFFIXES) and not any(c in text for c in "%*|<>")
            and not os.path.basename(normalise(text)).startswith("."))


def wanted_names(root):
    """{picture name relative to Images/: first place that names it}"""
    wanted = {}

    def want(name, where):
        wanted.setdefault(normalise(name), where)

    for path in program_sources(root):
        rel = os.path.relpath(path, root)
        with open(path, encoding="utf-8", errors="replace") as f:
            text = f.read()
        for number, line in enumerate(text.splitlines(), 1):
            if line.lstrip().startswith("//"):
                continue
            for match in LITERAL.finditer(line):
                # The ending of a name put together at run time ("0.png" after a stem);
                # a path after a folder ("Images/seq.png") is a whole name.
                if JOINED.search(line[:match.start()]) and "/" not in match.group(1).replace("\\", "/"):
                    continue
                if is_picture_name(match.group(1)):
                    want(match.group(1), f"{rel}:{number}")
        for pattern in (NUMBERED_CALL, NUMBERED_CONSTANT):
            for match in pattern.finditer(text):
                number = text.count("\n", 0, match.start()) + 1
                for value in INTEGER.findall(match.group(1)):
                    want(f"bitmap{value}.png", f"{rel}:{number}")
    config = os.path.join(root, "Config")
    for name in sorted(os.listdir(config)) if os.path.isdir(config) else []:
        if not name.endswith(".xml"):
            continue
        with open(os.path.join(config, name), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                for found in CONFIG_NAME.findall(line):
                    want(found.strip(), f"Config/{name}:{number}")
    for name, where in BUILT_AT_RUN_TIME.items():
        want(name, where + " (built at run time)")
    return wanted


def shipped(images):
    """Every file under Images/, relative to it."""
    files = set()
    for folder, _, names in os.walk(images):
        for name in names:
            files.add(os.path.relpath(os.path.join(folder, name), images).replace(os.sep, "/"))
    return files


def missing_names(root, program):
    files = shipped(os.path.join(program, "Images"))
    basenames = {f.rsplit("/", 1)[-1] for f in files}
    missing = []
    for name, where in sorted(wanted_names(root).items()):
        if name in files or ("/" not in name and name in basenames):
            continue
        missing.append((name, where))
    return missing


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    root, program = argv[1], argv[2]
    if not os.path.isdir(os.path.join(program, "Images")):
        print(f"{program}/Images: no such folder (build the program first)", file=sys.stderr)
        return 2
    missing = missing_names(root, program)
    for name, where in missing:
        print(f"{where}: Images/{name} is not shipped")
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
