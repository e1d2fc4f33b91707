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
    "connection/SaveCfg.h": "",
    "pages/ModelInterfaces.h": "",
    "pages/CmdNameXmlInfo.h": '#include "pages/ModelInterfaces.h"\n#include "shell/Globals.h"\n',
    "controls/model/CadmriMnt.h": '#include "pages/CmdNameXmlInfo.h"\n',
    "devices/HomePageDlg.h": "",
    "app/VendrixDlg.h": "",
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
            ("pages/PageXmlInfo.cpp", '#include "devices/HomePageDlg.h"\n', "pages/ includes devices/HomePageDlg.h"),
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
            ("connection/SaveCfg.cpp", '#include "pages/CmdNameXmlInfo.h"\n#include "controls/model/CadmriMnt.h"\n'),
            ("shell/Parse.cpp", '// #include "connection/SaveCfg.h" is not an include\n'),
        ]
        for path, text in cases:
            with self.subTest(path=path):
                self.assertEqual(run({path: text}), [])

    def test_models_that_connection_includes_stay_below_it(self):
        cases = [
            # A model reaching back into connection/ would close a loop.
            ({"pages/CmdNameXmlInfo.h": '#include "connection/SaveCfg.h"\n'}, "pages/CmdNameXmlInfo.h:1"),
            # So would one that a model includes in turn.
            ({"pages/ModelInterfaces.h": '#include "devices/HomePageDlg.h"\n'}, "pages/ModelInterfaces.h:1"),
            # Windows of pages/ are not models: connection/ must not include them.
            ({"pages/DeviceMainDlg.h": '#include "connection/SaveCfg.h"\n',
              "connection/Undo.cpp": '#include "pages/DeviceMainDlg.h"\n'}, "pages/DeviceMainDlg.h:1"),
            ({"controls/SwitchControl.h": ""}, None),
        ]
        for files, expected in cases:
            with self.subTest(files=files):
                problems = run({**files, "connection/SaveCfg.cpp": '#include "controls/model/CadmriMnt.h"\n'})
                if expected is None:
                    self.assertEqual(problems, [])
                else:
                    self.assertTrue(any(p.startswith(expected) for p in problems), problems)

    def test_controls_windows_stay_out_of_connection(self):
        problems = run({"connection/SaveCfg.cpp": '#include "controls/SwitchControl.h"\n', "controls/SwitchControl.h": ""})
        self.assertEqual(len(problems), 1, problems)
        self.assertIn("connection/ includes controls/SwitchControl.h", problems[0])


if __name__ == "__main__":
    unittest.main()
