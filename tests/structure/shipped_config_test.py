"""The description files under Config/ as the program ships them: every page of a
page file can be reached from a navigation file, every control type the program
registers stands on some page, and every model of the catalogue finds its page,
navigation and settings files."""
import glob
import os
import re
import unittest
import xml.etree.ElementTree as ET

SOURCE_DIR = os.environ.get("VENDRIX_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", ".."))
CONFIG_DIR = os.path.join(SOURCE_DIR, "Config")

# The page files the command object chooses and the title column the configuration
# window reads beside each (the RFID readers have their own).
TITLE_COLUMN = {
    "pageinfo.xml": "maincfg.xml",
    "pageinfo_smoke.xml": "maincfg.xml",
    "pageinfo_rfid.xml": "maincfg_rfid.xml",
}

# Rows the reader drops without a device (they act on one or show no value).
NOT_VALUE_BOUND = {
    "DEFCMD", "URFAQY", "BUTTON", "BUTTONGETTEXT", "GROUPNAME", "COMMANDCENTER", "CREATEBARCODE",
    "BUTTONGROUP", "SELFLEARNING", "BUTTONUPDATE", "SELFFOCUS", "URFTRD", "URFTWR", "URFTLK", "URFTKL",
    "URFIST", "URFAUP", "URFAUPCTRL", "URFAED", "URFAES", "URFAEQ", "IMAGE", "ENABLE1D2D",
}

# Every group builds its caption row with this type; no page needs to name it.
BUILT_BY_EVERY_GROUP = {"GROUPNAME"}
# The reader drops these on a page's own rows; they stand only in the group of an
# ASSEMBLY row.
ONLY_IN_ASSEMBLY = {"DEFCMD"}

SOURCE_FOLDERS_SKIPPED = {"tests", "bench", "build", ".git"}


def load(name):
    return ET.parse(os.path.join(CONFIG_DIR, name)).getroot()


def exists(name):
    return os.path.isfile(os.path.join(CONFIG_DIR, name))


def title_column_pages(navigation):
    """Page names the title column reaches: TabNode trees of any depth."""
    names = set()

    def walk(node):
        for child in node:
            if child.tag == "TabNode":
                walk(child)
            elif child.tag == "Page":
                names.add(child.get("name", ""))

    for node in load(navigation):
        if node.tag == "TabNode":
            walk(node)
    return names


def first_page(node):
    page = node.find("Page")
    return page.get("name", "") if page is not None else None


def tab_strip_pages(navigation):
    """A TabGroupNameEx strip: one tab per TabNode of the root, its first Page."""
    return {first_page(n) for n in load(navigation) if n.tag == "TabNode"} - {None}


def switch_panel_pages(navigation):
    """A TabGroupName panel: the root's first element is the header, its TabNodes the items."""
    root = load(navigation)
    header = next(iter(root), None)
    if header is None or header.tag != "TabNode":
        return set()
    return {first_page(n) for n in header if n.tag == "TabNode"} - {None}


def page_tree(page_file):
    """(page name, reader of the navigation file that must name it, that file) for
    every page and tab page of a page file; the reader of a top-level page is None."""
    found = []

    def walk(page, reader, navigation):
        found.append((page.findtext("Value", ""), reader, navigation))
        for group in page:
            if group.tag in ("TabGroupName", "TabGroupNameEx"):
                file = group.findtext("Value", "")
                kind = switch_panel_pages if group.tag == "TabGroupName" else tab_strip_pages
                for tab in group.findall("Page"):
                    walk(tab, kind, file)

    for page in load(page_file).findall("Page"):
        walk(page, None, None)
    return found


def page_files():
    return sorted(os.path.basename(p) for p in glob.glob(os.path.join(CONFIG_DIR, "pageinfo*.xml")))


def command_types(page_file):
    """(control type, inside an ASSEMBLY's group) of every Command of the file."""
    types = []

    def walk(node, nested):
        for child in node:
            if child.tag == "Command":
                types.append((child.findtext("ControlType", ""), nested))
                walk(child, True)
            else:
                walk(child, nested)

    walk(load(page_file), False)
    return types


def registered_control_types():
    pattern = re.compile(r'RegisterControlType\(\s*wxT\("([^"]+)"\)')
    found = set()
    for folder in sorted(os.listdir(SOURCE_DIR)):
        if folder in SOURCE_FOLDERS_SKIPPED or folder.startswith("build"):
            continue
        for path in glob.glob(os.path.join(SOURCE_DIR, folder, "**", "*.cpp"), recursive=True):
            with open(path, encoding="utf-8") as f:
                found.update(pattern.findall(f.read()))
    return found


class Navigation(unittest.TestCase):
    def test_every_page_file_has_a_title_column(self):
        for page_file in page_files():
            with self.subTest(page_file=page_file):
                self.assertIn(page_file, TITLE_COLUMN, "no device loads this page file")
                self.assertTrue(exists(TITLE_COLUMN[page_file]))

    def test_every_page_is_named_by_the_navigation_that_shows_it(self):
        unnamed = []
        for page_file in page_files():
            if page_file not in TITLE_COLUMN:
                continue
            column = title_column_pages(TITLE_COLUMN[page_file])
            for name, reader, navigation in page_tree(page_file):
                if reader is None:
                    named = name in column
                else:
                    named = exists(navigation) and name in reader(navigation)
                if not named:
                    unnamed.append("%s: %s (%s)" % (page_file, name, navigation or TITLE_COLUMN[page_file]))
        self.assertEqual(unnamed, [])


class ControlTypes(unittest.TestCase):
    def test_the_registry_is_found_in_each_library(self):
        registered = registered_control_types()
        for keyword in ("COMBOBOX", "RANGEEDIT", "DATAFORMAT", "URFANU", "INCCMP"):
            self.assertIn(keyword, registered)

    def test_every_registered_type_stands_on_a_shipped_page(self):
        shown = set()
        for page_file in page_files():
            for control_type, nested in command_types(page_file):
                if control_type in ONLY_IN_ASSEMBLY and not nested:
                    continue
                shown.add(control_type)
        missing = sorted(registered_control_types() - BUILT_BY_EVERY_GROUP - shown)
        self.assertEqual(missing, [])


class Catalogue(unittest.TestCase):
    def models(self):
        root = load("devicesinfo.xml")
        for category in root.findall("Category"):
            for device in category.findall("Device"):
                if device.get("key"):
                    yield category.get("key", ""), device

    def test_every_model_finds_its_files(self):
        self.assertGreater(len(list(self.models())), 0)
        for category, device in self.models():
            name, key, link = device.get("name", ""), device.get("key", ""), device.get("link", "")
            with self.subTest(model=name):
                # The product name holds the key online, the model's name stands offline:
                # both must choose the same page file.
                self.assertEqual("VZ470" in name.upper(), "VZ470" in key.upper())
                page_file = "pageinfo_smoke.xml" if "VZ470" in name.upper() else "pageinfo.xml"
                self.assertTrue(exists(page_file))
                self.assertTrue(exists(TITLE_COLUMN[page_file]))
                if category == "rfid":
                    # Only a connected reader says it is one: its pages are read online.
                    self.assertTrue(exists("pageinfo_rfid.xml") and exists("maincfg_rfid.xml"))
                    continue
                self.assertNotEqual(link, "", "no settings file for the window without a device")
                self.assertTrue(exists(link), link)
                self.assertEqual(load(link).tag, "DeviceConfiguration")
                self.assertNotEqual(self.offline_pages(page_file, link), [], "no page shows without a device")

    def offline_pages(self, page_file, link):
        """Title-column pages that keep a row with the settings file's values."""
        known = {c.findtext("CommandName", "") for c in load(link).findall("Command")}
        pages = {p.findtext("Value", ""): p for p in load(page_file).findall("Page")}
        shown = []

        def walk(parent):
            for node in parent.findall("TabNode"):
                # The column leaves these out, with their children, without a device.
                if node.get("OffLine", "0").lower() == "1":
                    continue
                page = pages.get(first_page(node) or "")
                if page is not None and any(
                        c.findtext("CommandName", "") in known and c.findtext("ControlType", "") not in NOT_VALUE_BOUND
                        for c in page.iter("Command")):
                    shown.append(page.findtext("Value", ""))
                walk(node)

        walk(load(TITLE_COLUMN[page_file]))
        return shown


if __name__ == "__main__":
    unittest.main()
