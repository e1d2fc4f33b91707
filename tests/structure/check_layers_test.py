"""The layer check against small trees made for each case: what it must report and
what it must let through."""
import importlib.util
import os
import tempfile
import unittest

SOURCE_DIR = os.environ.get("VENDRIX_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", ".."))
spec = importlib.util.spec_from_file_location("check_layers", os.path.join(SOURCE_DIR, "scripts", "check-layers.py"))
check_layers = importlib.util.module_from_spec(spec)
spec.loader.exec_module(check_layers)

# A small tree: each of these files exists in every case.
BASE_FILES = {
    "platform/Paths.h": "",
    "devicelink/include/QxDataStream.h": "",
    "symbols/include/BarcodeParams.h": "",
    "symbols/include/Glyphor.h": '#include "BarcodeParams.h"\n',
    "shell/Globals.h": "",
    "shell/ui/UiGlobals.h": "",
    "description/ModelInterfaces.h": "",
    "description/CmdNameXmlInfo.h": '#include "description/ModelInterfaces.h"\n#include "shell/Globals.h"\n',
    "description/CadmriMnt.h": '#include "CmdNameXmlInfo.h"\n',
    "connection/SaveCfg.h": '#include "description/CadmriMnt.h"\n',
    "pages/ui/PageDlg.h": '#include "description/PageXmlInfo.h"\n',
    "pages/library/MultipleConfiguration.h": '#include "connection/SaveCfg.h"\n',
    "controls/SwitchControl.h": '#include "pages/ui/PageDlg.h"\n',
    "controls/model/PlainValueRules.h": "",
    "dataformat/DataFormatControl.h": "",
    "devices/HomePageDlg.h": "",
    "app/VendrixDlg.h": "",
    "description/PageXmlInfo.h": "",
}


def run(extra):
    with tempfile.TemporaryDirectory() as root:
        for path, text in {**BASE_FILES, **extra}.items():
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), "w") as f:
                f.write(text)
        return check_layers.check(root)


class LayerCheck(unittest.TestCase):
    def test_reports_includes_of_a_higher_folder(self):
        cases = [
            ("shell/main/VendrixDlg.cpp", '#include "connection/SaveCfg.h"\n', "shell/ includes connection/SaveCfg.h"),
            ("shell/Utilities.cpp", '#include <devices/HomePageDlg.h>\n', "shell/ includes devices/HomePageDlg.h"),
            ("shell/Parse.cpp", '  #  include "../connection/SaveCfg.h"\n', "shell/ includes connection/SaveCfg.h"),
            ("devicelink/Stream.cpp", '#include "shell/Globals.h"\n', "devicelink/ includes shell/Globals.h"),
            ("symbols/Symbol.cpp", '#include "shell/ui/UiGlobals.h"\n', "symbols/ includes shell/ui/UiGlobals.h"),
            ("serverdata/Session.cpp", '#include "BarcodeParams.h"\n',
             "serverdata/ includes symbols/include/BarcodeParams.h"),
            ("platform/Tick.cpp", '#include "devicelink/include/QxDataStream.h"\n', "platform/ includes devicelink"),
            ("devices/HomePageDlg.cpp", '#include "app/VendrixDlg.h"\n', "devices/ includes app/VendrixDlg.h"),
            ("pages/ui/PageDlg.cpp", '#include "devices/HomePageDlg.h"\n', "pages/ includes devices/HomePageDlg.h"),
            ("ftp/helper.cpp", "", "folder ftp/ has no place in the layers"),
            # A part installed on the main window does not reach back into its class.
            ("app/ProgramTools.cpp", '#include "app/VendrixDlg.h"\n', "includes app/VendrixDlg.h; a part"),
            ("app/BatchHostEntry.h", '#include "app/VendrixDlg.h"\n', "includes app/VendrixDlg.h; a part"),
        ]
        for path, text, expected in cases:
            with self.subTest(path=path, text=text):
                problems = run({path: text})
                self.assertEqual(len(problems), 1, problems)
                self.assertIn(expected, problems[0])
                self.assertTrue(problems[0].startswith(path + ":"), problems[0])

    def test_lets_lower_own_and_unrestricted_includes_through(self):
        cases = [
            ("app/VendrixApp.cpp", '#include "devices/HomePageDlg.h"\n#include "app/VendrixDlg.h"\n'),
            ("app/VendrixDlg.cpp", '#include "app/VendrixDlg.h"\n'),
            ("devices/HomePageDlg.cpp", '#include "connection/SaveCfg.h"\n#include "shell/ui/UiGlobals.h"\n'),
            ("shell/Md5.cpp", '#include "platform/Paths.h"\n#include "QxDataStream.h"\n#include <wx/string.h>\n'),
            ("codeimage/include/ZephCodeMid.h", '#include "BarcodeParams.h"\n'),
            ("codeimage/CodeMid.cpp", '#include "symbols/include/Glyphor.h"\n'),
            ("tests/app/startup_test.cpp", '#include "app/VendrixDlg.h"\n'),
            ("bench/app_bench.cpp", '#include "app/VendrixDlg.h"\n'),
            ("connection/SaveCfg.cpp", '#include "description/CmdNameXmlInfo.h"\n#include "description/CadmriMnt.h"\n'),
            ("description/PageMntXmlInfo.cpp", '#include "PageXmlInfo.h"\n#include "shell/Globals.h"\n'
                                               '#include "platform/Paths.h"\n#include <wx/xml/xml.h>\n'),
            ("pages/devicemain/DeviceReader.cpp",
             '#include "connection/SaveCfg.h"\n#include "description/PageXmlInfo.h"\n'),
            ("shell/Parse.cpp", '// #include "connection/SaveCfg.h" is not an include\n'),
        ]
        for path, text in cases:
            with self.subTest(path=path):
                self.assertEqual(run({path: text}), [])

    def test_the_description_includes_nothing_above_shell(self):
        # The description stands below the command object and every window: an
        # include of any of them would close a circle through connection/.
        cases = [
            ('#include "connection/SaveCfg.h"\n', "connection/SaveCfg.h"),
            ('#include "../connection/SaveCfg.h"\n', "connection/SaveCfg.h"),
            ('#include "pages/ui/PageDlg.h"\n', "pages/ui/PageDlg.h"),
            ('#include "pages/library/MultipleConfiguration.h"\n', "pages/library/MultipleConfiguration.h"),
            ('#include "controls/SwitchControl.h"\n', "controls/SwitchControl.h"),
            ('#include "controls/model/PlainValueRules.h"\n', "controls/model/PlainValueRules.h"),
            ('#include "dataformat/DataFormatControl.h"\n', "dataformat/DataFormatControl.h"),
            ('#include "devices/HomePageDlg.h"\n', "devices/HomePageDlg.h"),
        ]
        for text, target in cases:
            with self.subTest(text=text):
                problems = run({"description/GroupNameXmlInfo.cpp": text})
                self.assertEqual(problems, [f"description/GroupNameXmlInfo.cpp:1: description/ includes {target}, "
                                            "a folder above it"])

    def test_connection_includes_no_page_or_control(self):
        # Not even their windowless parts: what the command object needs lives in
        # description/.
        for target in ("pages/ui/PageDlg.h", "pages/library/MultipleConfiguration.h", "controls/SwitchControl.h",
                       "controls/model/PlainValueRules.h"):
            with self.subTest(target=target):
                problems = run({"connection/UndoMntCmd.cpp": f'#include "{target}"\n'})
                self.assertEqual(problems, [f"connection/UndoMntCmd.cpp:1: connection/ includes {target}, "
                                            "a folder above it"])

    def test_the_source_tree_keeps_its_layers(self):
        self.assertEqual(check_layers.check(os.path.abspath(SOURCE_DIR)), [])


def graph_of(files):
    with tempfile.TemporaryDirectory() as root:
        for path, text in {**BASE_FILES, **files}.items():
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), "w") as f:
                f.write(text)
        return check_layers.folder_graph(root)


class FolderGraph(unittest.TestCase):
    def test_counts_the_includes_between_folders(self):
        graph = graph_of({"tests/pages/page_test.cpp": '#include "pages/ui/PageDlg.h"\n'})
        self.assertEqual(graph["controls"], {"pages": 1})
        self.assertEqual(graph["connection"], {"description": 1})
        self.assertEqual(graph["description"], {"shell": 1})
        self.assertEqual(graph["pages"], {"description": 1, "connection": 1})
        self.assertNotIn("tests", graph)
        self.assertEqual(check_layers.circles(graph), [])

    def test_reports_each_circle_as_a_closed_path(self):
        cases = [
            # The model reaching back into the command object.
            ({"description/CmdNameXmlInfo.cpp": '#include "connection/SaveCfg.h"\n'},
             ["connection -> description -> connection"]),
            # The command object including a window that stands on it, through two folders.
            ({"connection/SaveCfg.cpp": '#include "controls/SwitchControl.h"\n'},
             ["connection -> controls -> pages -> connection"]),
            # Two separate circles.
            ({"description/CmdNameXmlInfo.cpp": '#include "connection/SaveCfg.h"\n',
              "shell/Globals.cpp": '#include "devices/HomePageDlg.h"\n',
              "devices/HomePageDlg.cpp": '#include "shell/Globals.h"\n'},
             ["connection -> description -> connection", "devices -> shell -> devices"]),
        ]
        for files, expected in cases:
            with self.subTest(files=files):
                self.assertEqual(check_layers.circles(graph_of(files)), expected)

    def test_the_source_tree_has_no_circle(self):
        graph = check_layers.folder_graph(os.path.abspath(SOURCE_DIR))
        for folder in ("description", "connection", "pages", "controls", "dataformat"):
            self.assertIn(folder, graph)
        self.assertEqual(check_layers.circles(graph), [])
        self.assertEqual(set(graph["description"]) - {"platform", "shell"}, set())


if __name__ == "__main__":
    unittest.main()
