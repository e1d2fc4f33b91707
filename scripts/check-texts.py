#!/usr/bin/env python3
"""Checks that the text tables of Config/ hold a text for every key the program names.

Usage: scripts/check-texts.py [source root, default: the tree this script is in]

Prints every problem as "where: ..." and exits 1; exits 0 when the tables are complete.
The test command runs it as the CTest test texts_check.

Every text the program shows is looked up by key in the table of the selected language
(Config/language.xml names one text file per language); a key missing from a table shows
the caller's default, which is Chinese in the code and English in the description files.
So each table must hold:
  - every key the C++ code names (not tests/ or bench/): each string literal that looks
    like a key ("ID..." without blanks), the first argument of the text functions
    (TranslateText, TranslateLabel, skin::Text and the small forwarders listed in
    TRANSLATORS), the labels of the system-information tables (SystemInfoLabel), and
    the keys the code builds at run time (GENERATED);
  - every key the shipped description files under Config/ name: langID and ocrlangID
    attributes, langID and langIDRfid elements, the ID of a decoding-order type.
A value list with a key (SettingsList langID="...") must keep its values in every
language: the translation replaces the whole list. No text of the English table may hold
a Chinese character or Chinese punctuation. The rows of the page files the program loads
(the files its code names) need keys themselves: a setting, group or named value list
without a langID shows its English FriendlyText, name or list in every language.

What this cannot see: a key spelled only at run time from parts that GENERATED does not
list; the first element of each value-list entry ("0" in "0:Off"), which the list
translation also looks up but which needs no text; texts that the code shows without a
key at all; rows of a page file whose name the code builds instead of spelling it.
"""
import os
import re
import sys
import xml.etree.ElementTree as ET

SOURCE_SUFFIXES = (".c", ".cc", ".cpp", ".cxx", ".h", ".hh", ".hpp", ".inc")
# Folders of the program's own C++ code are every top folder with sources except these.
NOT_PROGRAM = {"tests", "bench", "cmake", "Config", "Images", "doc", "packaging", "scripts"}

KEY = re.compile(r"^ID[A-Za-z0-9_]+$")
# Literals that look like keys but name something else.
NOT_KEYS = set()

# Functions whose first argument is a key: the text functions and the forwarders that
# hand their arguments to TranslateText unchanged.
TRANSLATORS = ["TranslateText", "TranslateLabel", "skin::Text", "translate", "tr", "Tr", "CompareText",
               "PageText", "NetText"]

# Keys the code builds at run time, by family: the file that builds them, a piece of its
# code that shows the family is still built that way (the check fails when it is gone,
# so the list is looked at again) and the keys.
RFID_TAG_FIELDS = ["", "_W", "_M", "_P", "_L", "_V", "_T", "_N", "_OK", "_ERROR"]
GENERATED = [
    ("imaging/ImageCapture.cpp", 'wxT("ID_TEXT_PreprocessingImage%ld"), v + 1',
     ["ID_TEXT_PreprocessingImage%d" % n for n in range(1, 4)]),
    ("rfid/ui/RfidActionControls.cpp", "TranslateText(m_keyPrefix + suffix, fallback)",
     ["ID_KILL_TAG" + s for s in RFID_TAG_FIELDS]
     + ["ID_LOCK_TAG" + s for s in RFID_TAG_FIELDS + ["_X", "_Y"]]
     + ["ID_READ_TAG" + s for s in RFID_TAG_FIELDS + ["_X", "_Y", "_Z", "_RESULT"]]
     + ["ID_WRITE_TAG" + s for s in RFID_TAG_FIELDS + ["_X", "_Y", "_Z"]]),
    ("rfid/ui/RfidActionControls.cpp", "m_x->Append(TranslateText(target, target))",
     ["EPC", "User", "Access Password", "Kill Password"]),
    ("rfid/ui/RfidControls.cpp", "TranslateText(keys[bank], keys[bank])", ["RFU", "EPC", "TID", "User"]),
]
# Suffix literals of the RFID tag dialogs: a new one needs its keys in GENERATED above.
RFID_SUFFIX_FILE = "rfid/ui/RfidActionControls.cpp"
RFID_SUFFIX = re.compile(r'^_[A-Z]+$')

# Description-file names of key attributes and key elements.
KEY_ATTRIBUTES = {"langID", "ocrlangID"}
KEY_ELEMENTS = {"langID", "langIDRfid"}

# Han characters, CJK symbols and punctuation, full-width forms.
CHINESE = re.compile("[\u2e80-\u9fff\uf900-\ufaff\u3000-\u303f\ufe30-\ufe4f\uff00-\uffef]")


def scan_cpp(text):
    """The text with comments blanked out (line breaks kept) and its string literals as
    (offset of the opening quote, contents without the escapes resolved)."""
    out = []
    literals = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            end = text.find("\n", i)
            end = n if end < 0 else end
            out.append(" " * (end - i))
            i = end
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append(re.sub(r"[^\n]", " ", text[i:end]))
            i = end
        elif text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")
                                           or text[i - 1] in "LuU8"):
            m = re.match(r'R"([^(\s]*)\(', text[i:])
            if not m:
                out.append(c)
                i += 1
                continue
            close = ")" + m.group(1) + '"'
            end = text.find(close, i + m.end())
            end = n if end < 0 else end + len(close)
            literals.append((i + 1, text[i + m.end():end - len(close)]))
            out.append(text[i:end])
            i = end
        elif c == "'" and i > 0 and text[i - 1].isdigit():
            out.append(c)  # a digit separator
            i += 1
        elif c == '"' or c == "'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            if c == '"':
                literals.append((i, text[i + 1:j]))
            out.append(text[i:j + 1])
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out), literals


def line_of(text, offset):
    return text.count("\n", 0, offset) + 1


def program_sources(root):
    for top in sorted(os.listdir(root)):
        path = os.path.join(root, top)
        if top.startswith(".") or top.startswith("build") or top in NOT_PROGRAM or not os.path.isdir(path):
            continue
        for folder, dirs, files in os.walk(path):
            dirs[:] = sorted(d for d in dirs if not d.startswith("."))
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    yield os.path.relpath(os.path.join(folder, name), root)


LITERAL = r'(?:wxT\(|_T\(|wxString\(|wxString::FromUTF8\()?\s*(?:L|u8|u|U)?"((?:[^"\\\n]|\\.)*)"'
TRANSLATOR_CALL = re.compile(r"(?<![A-Za-z0-9_:.>])(?:" + "|".join(re.escape(t) for t in TRANSLATORS) + r")\(\s*"
                             + LITERAL)
SYSTEM_INFO_TABLE = re.compile(r"SystemInfoLabel\s+\w+\s*\[\s*\]\s*=\s*\{(.*?)\};", re.S)
SYSTEM_INFO_PAIR = re.compile(r"\{\s*" + LITERAL + r"\s*,")


def code_keys(root, problems, generated_keys=None):
    """Every key the program's code names, with the first place that names it."""
    generated_keys = GENERATED if generated_keys is None else generated_keys
    keys = {}
    for path in program_sources(root):
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            text = f.read()
        code, literals = scan_cpp(text)

        def add(key, offset):
            keys.setdefault(key, "%s:%d" % (path, line_of(text, offset)))

        for offset, value in literals:
            if KEY.match(value) and value not in NOT_KEYS:
                add(value, offset)
            elif value.startswith("ID") and "%" in value and not any(
                    path == p and value in marker for p, marker, _ in generated_keys):
                problems.append("%s:%d: the key \"%s\" is built at run time: list its keys in GENERATED of "
                                "scripts/check-texts.py" % (path, line_of(text, offset), value))
            if path == RFID_SUFFIX_FILE and RFID_SUFFIX.match(value) and value not in RFID_TAG_FIELDS + [
                    "_X", "_Y", "_Z", "_RESULT"]:
                problems.append("%s:%d: the tag dialogs build keys with \"%s\": list them in GENERATED of "
                                "scripts/check-texts.py" % (path, line_of(text, offset), value))
        for m in TRANSLATOR_CALL.finditer(code):
            if m.group(1):  # an empty key always gives the default
                add(m.group(1), m.start())
        for table in SYSTEM_INFO_TABLE.finditer(code):
            for pair in SYSTEM_INFO_PAIR.finditer(table.group(1)):
                add(pair.group(1), table.start(1) + pair.start())
    for path, marker, generated in generated_keys:
        try:
            with open(os.path.join(root, path), encoding="utf-8") as f:
                found = marker in f.read()
        except OSError:
            found = False
        if not found:
            problems.append("%s: no longer builds keys with %s: check the family's keys in GENERATED of "
                            "scripts/check-texts.py" % (path, marker))
            continue
        for key in generated:
            keys.setdefault(key, path + " (built at run time)")
    return keys


def description_files(root):
    config = os.path.join(root, "Config")
    for folder, dirs, files in os.walk(config):
        dirs[:] = sorted(dirs)
        for name in sorted(files):
            if name.endswith(".xml"):
                yield os.path.relpath(os.path.join(folder, name), root)


def value_numbers(text):
    """The values of a value list as the settings rows read them: the part before ':' of
    "value:text" entries, the part after it of "text:value" entries (COMBOBOXCUSTOM)."""
    parts = [p.strip() for p in text.split("|") if p.strip()]
    return [p.split(":", 1)[0].strip() if p.split(":", 1)[0].strip().isdigit() else p.rsplit(":", 1)[-1].strip()
            for p in parts]


def xml_keys(root, table_files, problems):
    """Every key the description files name, and the value lists translated by key."""
    keys, lists = {}, {}
    for path in description_files(root):
        if os.path.basename(path) in table_files or os.path.basename(path) == "language.xml":
            continue
        try:
            tree = ET.parse(os.path.join(root, path))
        except ET.ParseError as e:
            problems.append("%s: not readable XML: %s" % (path, e))
            continue
        for e in tree.iter():
            for name, value in e.attrib.items():
                if (name in KEY_ATTRIBUTES or (name == "ID" and e.tag == "type")) and value.strip():
                    keys.setdefault(value.strip(), path)
            if e.tag in KEY_ELEMENTS and (e.text or "").strip():
                keys.setdefault(e.text.strip(), path)
            if e.tag == "SettingsList" and e.get("langID", "").strip() and (e.text or "").strip():
                key, text = e.get("langID").strip(), e.text.strip()
                if key in lists and value_numbers(lists[key][1]) != value_numbers(text):
                    problems.append("%s: the list %s has other values than in %s (%s against %s): one text "
                                    "cannot serve both" % (path, key, lists[key][0], text, lists[key][1]))
                lists.setdefault(key, (path, text))
    return keys, lists


def named_files(root):
    """The names of the files the program's code names ("pageinfo.xml")."""
    names = set()
    for path in program_sources(root):
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            for _, value in scan_cpp(f.read())[1]:
                if re.match(r"^[A-Za-z0-9_.-]+\.xml$", value):
                    names.add(value)
    return names


def has_names(list_text):
    """Whether a value list gives its values names ("0:Off"), not numbers alone ("0:1200", "0-1")."""
    for entry in list_text.split("|"):
        if ":" not in entry:
            continue
        first, rest = entry.split(":", 1)
        name = rest if first.strip().isdigit() else first
        if re.search(r"[^\W\d_]", name):
            return True
    return False


def rows_without_key(root, problems):
    """Rows of the page files the program loads that have no key: they show their
    FriendlyText, group name or list names, which are English, in every language."""
    loaded = named_files(root)
    for path in description_files(root):
        if os.path.basename(path) not in loaded:
            continue
        try:
            tree = ET.parse(os.path.join(root, path))
        except ET.ParseError:
            continue  # reported with the keys
        if tree.getroot().tag != "Pages":
            continue
        for e in tree.iter():
            if e.tag == "GroupName" and (e.findtext("Value") or "").strip() and e.find("langID") is None:
                problems.append("%s: the group %s has no langID" % (path, e.findtext("Value").strip()))
            if e.tag != "Command":
                continue
            name = (e.findtext("CommandName") or "").strip()
            # The one control type whose FriendlyText is data (the navigation file it shows), not a caption.
            if e.find("FriendlyText") is not None and e.find("langID") is None and \
                    (e.findtext("ControlType") or "").strip() != "ENABLE1D2D":
                problems.append("%s: the setting %s (%s) has no langID" % (path, name, e.findtext("FriendlyText")))
            values = e.find("SettingsList")
            if values is not None and not values.get("langID") and has_names(values.text or ""):
                problems.append("%s: the value list of %s (%s) has no langID" % (path, name, values.text))


PRINTF = re.compile(r"%(?:%|[-+ #0]*\d*(?:\.\d+)?(?:hh|h|ll|l|L|z|j|t)?[diouxXeEfgGcsp])")
NAMED = re.compile(r"\{[A-Za-z_]+\}")


def placeholders(text):
    """What the code fills into a text: printf conversions in order, named fields as a set.
    A translation that drops or reorders a conversion breaks the formatting call."""
    return PRINTF.findall(text), sorted(set(NAMED.findall(text)))


def read_table(root, path, problems):
    """The table as the program reads it: keys upper-cased, the first text of a key."""
    table = {}
    try:
        tree = ET.parse(os.path.join(root, path))
    except (OSError, ET.ParseError) as e:
        problems.append("%s: not readable: %s" % (path, e))
        return table
    for p in tree.getroot():
        if p.tag != "property" or not p.get("name"):
            continue
        key = p.get("name").upper()
        if key in table:
            problems.append("%s: the key %s is there twice; the program takes the first" % (path, p.get("name")))
            continue
        table[key] = "".join(p.itertext())
    return table


def languages(root, problems):
    path = os.path.join("Config", "language.xml")
    try:
        tree = ET.parse(os.path.join(root, path))
    except (OSError, ET.ParseError) as e:
        problems.append("%s: not readable: %s" % (path, e))
        return []
    return [(p.get("name"), p.get("file")) for p in tree.getroot() if p.tag == "property" and p.get("name")]


def check(root, generated_keys=None):
    problems = []
    langs = languages(root, problems)
    tables = {code: (os.path.join("Config", file), read_table(root, os.path.join("Config", file), problems))
              for code, file in langs}
    if "en" not in tables:
        problems.append("Config/language.xml: no English table (code \"en\")")
    needed = code_keys(root, problems, generated_keys)
    described, lists = xml_keys(root, {os.path.basename(p) for p, _ in tables.values()}, problems)
    for key, where in described.items():
        needed.setdefault(key, where)
    rows_without_key(root, problems)
    for code, (path, table) in sorted(tables.items()):
        for key, where in sorted(needed.items(), key=lambda kv: (kv[1], kv[0])):
            if key.upper() not in table:
                problems.append("%s: no text for the key %s named in %s" % (path, key, where))
        for key, (where, original) in sorted(lists.items()):
            text = table.get(key.upper())
            if text is not None and value_numbers(text) != value_numbers(original):
                problems.append("%s: the list %s has other values than in %s (%s against %s)"
                                % (path, key, where, text, original))
    codes = sorted(tables)
    for i, first in enumerate(codes):
        for second in codes[i + 1:]:
            (path1, table1), (path2, table2) = tables[first], tables[second]
            for key in sorted(set(table1) & set(table2)):
                if placeholders(table1[key]) != placeholders(table2[key]):
                    problems.append("%s: the text of %s has other placeholders than in %s (%s against %s)"
                                    % (path2, key, path1, table2[key], table1[key]))
    if "en" in tables:
        path, table = tables["en"]
        for key, text in sorted(table.items()):
            if CHINESE.search(text):
                problems.append("%s: the English text of %s holds Chinese: %s" % (path, key, text))
    return problems


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    problems = check(root)
    for p in problems:
        print(p)
    if problems:
        print("%d problem(s) with the text tables" % len(problems), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
