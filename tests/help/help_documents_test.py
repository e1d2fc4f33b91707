"""The help documents of the program folder: the user guide of each language in Doc/
and the script editor's help in doc/, as the program opens them.

Each must embed every font it uses (a computer without Chinese fonts shows it as
written), give its own language's text to a text extractor, pass a structure check,
and draw its pages with nothing but DejaVu installed."""
import os
import subprocess
import tempfile
import unittest

PROGRAM = os.environ.get("VENDRIX_BUILD_PROGRAM_DIR", "")
SOURCE = os.environ.get("VENDRIX_SOURCE_DIR", "")

# Document, then phrases its text must hold: the title and words of its chapters.
DOCUMENTS = {
    "Doc/help_cn.pdf": ["Vendrix 用户指南", "打开设备", "保存到设备", "设置文件", "图像与读码测试",
                        "批量页面", "服务器窗口", "检查更新", "本地参数设置"],
    "Doc/help_en.pdf": ["Vendrix User Guide", "Opening a device", "Save to device", "Settings files",
                        "Images and read tests", "Batch pages", "The server window", "Check for updates",
                        "Local settings"],
    "doc/js_cn.pdf": ["设备脚本", "检查", "导入", "导出"],
    "doc/js_en.pdf": ["Device script", "Check", "Import", "Export"],
}


def run(*command, env=None):
    return subprocess.run(command, capture_output=True, text=True, env=env, check=False)


def chinese_share(text):
    """The share of Chinese characters among the letters of a text."""
    letters = [c for c in text if c.isalpha()]
    return sum("\u4e00" <= c <= "\u9fff" for c in letters) / max(1, len(letters))


class HelpDocuments(unittest.TestCase):
    def path(self, name):
        path = os.path.join(PROGRAM, name)
        self.assertTrue(os.path.isfile(path), f"{path} is not in the program folder")
        return path

    def test_every_font_is_embedded(self):
        for name in DOCUMENTS:
            with self.subTest(document=name):
                listing = run("pdffonts", self.path(name))
                self.assertEqual(listing.returncode, 0, listing.stderr)
                rows = listing.stdout.splitlines()[2:]
                self.assertTrue(rows, "no fonts listed")
                for row in rows:
                    # name type [type] encoding emb sub uni object-number generation
                    self.assertEqual(row.split()[-5], "yes", f"not embedded: {row}")

    def test_the_text_is_the_documents_language(self):
        for name, phrases in DOCUMENTS.items():
            with self.subTest(document=name):
                text = run("pdftotext", "-enc", "UTF-8", self.path(name), "-")
                self.assertEqual(text.returncode, 0, text.stderr)
                # Lines are broken where the page breaks them; words are not.
                flat = " ".join(text.stdout.split())
                joined = "".join(text.stdout.split())
                for phrase in phrases:
                    self.assertTrue(phrase in flat or phrase.replace(" ", "") in joined, phrase)
                # The English documents name a few of the program's Chinese labels.
                if name.endswith("_cn.pdf"):
                    self.assertGreater(chinese_share(text.stdout), 0.5)
                else:
                    self.assertLess(chinese_share(text.stdout), 0.01)

    def test_the_structure_is_sound(self):
        for name in DOCUMENTS:
            with self.subTest(document=name):
                check = run("qpdf", "--check", self.path(name))
                self.assertEqual(check.returncode, 0, check.stdout + check.stderr)

    def test_pages_draw_without_chinese_fonts(self):
        env = dict(os.environ)
        env["FONTCONFIG_FILE"] = os.path.join(SOURCE, "tests/fixtures/fontconfig/dejavu-only.conf")
        for name in DOCUMENTS:
            with self.subTest(document=name), tempfile.TemporaryDirectory() as folder:
                drawn = run("pdftoppm", "-r", "30", "-gray", self.path(name), os.path.join(folder, "page"), env=env)
                self.assertEqual(drawn.returncode, 0, drawn.stderr)
                self.assertEqual(drawn.stderr.strip(), "", "the viewer had to stand in for a font")
                self.assertTrue(os.listdir(folder), "no page was drawn")


if __name__ == "__main__":
    unittest.main()
