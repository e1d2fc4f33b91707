"""The text-table check against small trees made for each case: which keys it finds in
the code and the description files, and what it must report about the tables."""
import importlib.util
import os
import tempfile
import unittest

SOURCE_DIR = os.environ.get("VENDRIX_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", ".."))
spec = importlib.util.spec_from_file_location("check_texts", os.path.join(SOURCE_DIR, "scripts", "check-texts.py"))
check_texts = importlib.util.module_from_spec(spec)
spec.loader.exec_module(check_texts)

LANGUAGES = ('<?xml version="1.0" encoding="UTF-8"?>\n<language>\n'
             '  <property name="cn" file="text_cn.xml" help="help_cn.pdf">简体中文</property>\n'
             '  <property name="en" file="text_en.xml" help="help_en.pdf">English</property>\n'
             '  <default name="cn"/>\n</language>\n')
# Every key that the base tree names, with its Chinese and English text.
BASE_TEXTS = {"ID_OK_KEY": ("确定", "OK"), "ID_ROW": ("扫描模式", "Scan mode"),
              "ID_ROW_LIST": ("0:触发|1:连续", "0:Trigger|1:Continuous"), "ID_PICTURE3": ("图3", "Picture 3")}
BASE_FILES = {
    "shell/Dialog.cpp": 'void F() { TranslateText(wxT("ID_OK_KEY"), wxT("确定")); }\n'
                        'wxString G(long n) { return TranslateText(wxString::Format(wxT("ID_PICTURE%ld"), n), L""); }\n',
    "Config/language.xml": LANGUAGES,
    "Config/pageinfo.xml": '<?xml version="1.0" encoding="UTF-8"?>\n<Pages><Page><GroupName><Value>G</Value>'
                           '<Command><CommandName>SCNMOD</CommandName><langID>ID_ROW</langID>'
                           '<SettingsList langID="ID_ROW_LIST">0:Trigger|1:Continuous</SettingsList>'
                           '</Command></GroupName></Page></Pages>\n',
}
GENERATED = [("shell/Dialog.cpp", 'wxT("ID_PICTURE%ld"), n', ["ID_PICTURE3"])]


def table(texts, column):
    rows = "".join('  <property name="%s">%s</property>\n' % (k, v[column]) for k, v in texts.items())
    return '<?xml version="1.0" encoding="UTF-8"?>\n<language>\n%s</language>\n' % rows


def run(extra_files=None, extra_texts=None, generated=GENERATED):
    texts = {**BASE_TEXTS, **(extra_texts or {})}
    files = {**BASE_FILES, "Config/text_cn.xml": table(texts, 0), "Config/text_en.xml": table(texts, 1),
             **(extra_files or {})}
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                f.write(text)
        return check_texts.check(root, generated)


class TextTableCheck(unittest.TestCase):
    def test_complete_tables_pass(self):
        self.assertEqual(run(), [])

    def test_reports_keys_missing_from_the_tables(self):
        cases = [
            # a key literal anywhere in the code, also in a table of keys and defaults
            ("app/Menu.cpp", '{ID_CMD_OPEN, L"ID_CFGMAINDLG_OPEN", L"打开"},\n', "ID_CFGMAINDLG_OPEN"),
            # the first argument of a text function, whatever it looks like
            ("batch/Page.cpp", 'x = TranslateText(wxT("Serial Number"), wxString(L"序列号"));\n', "Serial Number"),
            ("devices/Rules.cpp", 'AddLine(text, translate(wxT("Product Name"), L"产品名称"));\n', "Product Name"),
            ("shell/widgets/Keys.cpp", 'm_title = skin::Text(wxT("KEYPAD"), wxT("Keypad"));\n', "KEYPAD"),
            # a label of a system-information table
            ("connection/Info.cpp", 'const SystemInfoLabel kLabels[] = {\n  {L"uVEX Ver", L"uVEX 版本"},\n};\n',
             "uVEX Ver"),
            # the description files: key elements and attributes
            ("Config/maincfg.xml", '<TabNodes><TabNode name="Beeper" langID="ID_NAV_BEEPER"/></TabNodes>',
             "ID_NAV_BEEPER"),
            ("Config/pageinfo_rfid.xml", '<Pages><Command><langIDRfid>ID_RF_ROW</langIDRfid></Command></Pages>',
             "ID_RF_ROW"),
            ("Config/pageinfo_smoke.xml", '<Pages><Title ocrlangID="ID_OCR_TITLE"/></Pages>', "ID_OCR_TITLE"),
            ("Config/allmsp.xml", '<cfg><types><type ID="ID_ALLMSP_TYPE_9" value="9"/></types></cfg>',
             "ID_ALLMSP_TYPE_9"),
            ("Config/keyboard/keypad.xml", '<KeyPadData><Data langID="ID_KEY_ESC"/></KeyPadData>', "ID_KEY_ESC"),
        ]
        for path, text, key in cases:
            with self.subTest(path=path, key=key):
                problems = run({path: text})
                self.assertEqual(len(problems), 2, problems)  # once per table
                for p, lang in zip(problems, ["Config/text_cn.xml", "Config/text_en.xml"]):
                    self.assertTrue(p.startswith(lang + ": no text for the key " + key + " "), p)
                    self.assertIn(path, p)

    def test_keys_are_matched_without_regard_to_case(self):
        self.assertEqual(run({"app/Main.cpp": 'TranslateText(wxT("id_ok_key"), wxT("确定"));\n'}), [])

    def test_ignores_what_is_no_key(self):
        cases = [
            ("app/Main.cpp", '// TranslateText(wxT("ID_IN_A_COMMENT"), wxT("x"))\n'),
            ("app/Main.cpp", '/* "ID_IN_A_BLOCK_COMMENT" */ int x = 1\'000;\n'),
            ("app/Main.cpp", 'x = NodeAttribute(e, wxT("ID"));\n'),            # the attribute ID is no key
            ("app/Main.cpp", 'x = wxT("IDENTITY CARD");\n'),                  # blanks: a text, not a key
            ("tests/app/main_test.cpp", 'TranslateText(wxT("ID_ONLY_IN_A_TEST"), wxT("x"));\n'),
            ("bench/main_bench.cpp", 'TranslateText(wxT("ID_ONLY_IN_A_BENCH"), wxT("x"));\n'),
            ("Config/Event.xml", '<Link><Command><CommandName>ID_NOT_A_KEY</CommandName></Command></Link>'),
        ]
        for path, text in cases:
            with self.subTest(path=path, text=text):
                self.assertEqual(run({path: text}), [])

    def test_keys_built_at_run_time_must_be_listed(self):
        # The listed family: every key it builds must have its texts.
        problems = run(extra_texts={}, generated=GENERATED + [("shell/Dialog.cpp", "ID_PICTURE%ld", ["ID_PICTURE4"])])
        self.assertEqual(len(problems), 2, problems)
        self.assertIn("no text for the key ID_PICTURE4 named in shell/Dialog.cpp (built at run time)", problems[0])
        # A new family that is not listed.
        problems = run({"imaging/Modes.cpp": 'TranslateText(wxString::Format(wxT("ID_MODE_%d"), m), L"");\n'})
        self.assertEqual(len(problems), 1, problems)
        self.assertIn('imaging/Modes.cpp:1: the key "ID_MODE_%d" is built at run time', problems[0])
        # A listed family whose code changed.
        problems = run(generated=GENERATED + [("imaging/Gone.cpp", 'wxT("ID_GONE%d")', ["ID_GONE1"])])
        self.assertEqual(len(problems), 1, problems)
        self.assertIn("imaging/Gone.cpp: no longer builds keys with", problems[0])

    def test_reports_english_texts_with_chinese(self):
        for text in ["扫描模式", "Scan mode（ms）", "Scan mode。"]:
            with self.subTest(text=text):
                problems = run(extra_texts={"ID_ROW": ("扫描模式", text)})
                self.assertEqual(len(problems), 1, problems)
                self.assertTrue(problems[0].startswith("Config/text_en.xml: the English text of ID_ROW holds Chinese"),
                                problems[0])

    def test_reports_value_lists_whose_values_changed(self):
        cases = [("0:触发|2:连续", "0:Trigger|1:Continuous", "text_cn.xml"),
                 ("0:触发|1:连续", "0:Trigger", "text_en.xml"),
                 ("0:触发|1:连续", "Trigger|Continuous", "text_en.xml")]
        for cn, en, wrong in cases:
            with self.subTest(cn=cn, en=en):
                problems = run(extra_texts={"ID_ROW_LIST": (cn, en)})
                self.assertEqual(len(problems), 1, problems)
                self.assertTrue(problems[0].startswith("Config/" + wrong + ": the list ID_ROW_LIST has other values"),
                                problems[0])
        # A list of names and values ("name:value") keeps its values too.
        keyboard = ('<Pages><Command><SettingsList langID="ID_KBD_LIST">US:0 |German:1</SettingsList></Command>'
                    '</Pages>')
        self.assertEqual(run({"Config/kbd.xml": keyboard}, {"ID_KBD_LIST": ("美式:0 |德语:1", "US:0 |German:1")}), [])
        problems = run({"Config/kbd.xml": keyboard}, {"ID_KBD_LIST": ("美式:0 |德语:2", "US:0 |German:1")})
        self.assertEqual(len(problems), 1, problems)

    def test_reports_translations_that_change_what_the_code_fills_in(self):
        cases = [("有 %d 行", "%s lines"), ("有 %d 行, %s", "%d lines"), ("%d/%d", "%d"), ("用户组 {group}", "group {user}"),
                 ("100%%", "100%")]
        for cn, en in cases:
            with self.subTest(cn=cn, en=en):
                problems = run(extra_texts={"ID_ROW": (cn, en)})
                self.assertEqual(len(problems), 1, problems)
                self.assertIn("the text of ID_ROW has other placeholders", problems[0])
        self.assertEqual(run(extra_texts={"ID_ROW": ("有 %d 行 (%%) {group}", "%d lines (%%) of {group}")}), [])

    def test_reports_rows_without_a_key_in_the_page_files_the_program_loads(self):
        loads = {"pages/PageFiles.cpp": 'const wxChar* kFile = wxT("pageinfo_test.xml");\n'}

        def page(rows):
            return '<Pages><Page><Value>P</Value>%s</Page></Pages>' % rows

        group = '<GroupName><Value>G</Value><langID>ID_ROW</langID>%s</GroupName>'
        cases = [
            (page('<GroupName><Value>Reading</Value></GroupName>'), "the group Reading has no langID"),
            (page(group % '<Command><CommandName>DECWIN</CommandName><ControlType>COORD</ControlType>'
                           '<FriendlyText>Decoding window</FriendlyText></Command>'),
             "the setting DECWIN (Decoding window) has no langID"),
            (page(group % '<Command><CommandName>TRMCHR</CommandName><langID>ID_ROW</langID><FriendlyText>T'
                           '</FriendlyText><SettingsList>0:None|1:CR</SettingsList></Command>'),
             "the value list of TRMCHR (0:None|1:CR) has no langID"),
        ]
        for text, expected in cases:
            with self.subTest(expected=expected):
                problems = run({**loads, "Config/pageinfo_test.xml": text})
                self.assertEqual(len(problems), 1, problems)
                self.assertEqual(problems[0], "Config/pageinfo_test.xml: " + expected)
                # A page file that the program does not load is not looked at.
                self.assertEqual(run({"Config/pageinfo_test.xml": text}), [])
        # Lists of numbers alone need no names; the enable panel's FriendlyText names its file.
        quiet = page(group % ('<Command><CommandName>232BAD</CommandName><langID>ID_ROW</langID>'
                              '<FriendlyText>B</FriendlyText><SettingsList>0:1200|1:2400</SettingsList></Command>'
                              '<Command><CommandName>SCNCNT</CommandName><langID>ID_ROW</langID>'
                              '<FriendlyText>C</FriendlyText><SettingsList>0-9</SettingsList></Command>'
                              '<Command><CommandName>ALL1DE</CommandName><ControlType>ENABLE1D2D</ControlType>'
                              '<FriendlyText>maincfg1D.xml</FriendlyText></Command>'))
        self.assertEqual(run({**loads, "Config/pageinfo_test.xml": quiet}), [])

    def test_reports_one_list_key_for_lists_of_other_values(self):
        other = ('<Pages><Command><SettingsList langID="ID_ROW_LIST">0:Trigger|1:Continuous|2:Auto sense'
                 '</SettingsList></Command></Pages>')
        problems = run({"Config/pageinfo_smoke.xml": other})
        self.assertEqual(len(problems), 1, problems)
        self.assertTrue(problems[0].startswith("Config/pageinfo_smoke.xml: the list ID_ROW_LIST has other values than "
                                               "in Config/pageinfo.xml"), problems[0])

    def test_reports_a_key_given_twice(self):
        problems = run({"Config/text_en.xml": table({**BASE_TEXTS, "id_row": ("", "Again")}, 1)})
        self.assertEqual(len(problems), 1, problems)
        self.assertIn("Config/text_en.xml: the key id_row is there twice", problems[0])


if __name__ == "__main__":
    unittest.main()
