"""The shipped-pictures check against small trees made for each case: which names it
finds in the sources and description files, and which of them it reports missing."""
import importlib.util
import os
import tempfile
import unittest

SOURCE_DIR = os.environ.get("VENDRIX_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", ".."))
spec = importlib.util.spec_from_file_location("check_images", os.path.join(SOURCE_DIR, "scripts", "check-images.py"))
check_images = importlib.util.module_from_spec(spec)
spec.loader.exec_module(check_images)


def missing(sources, shipped):
    """The names reported for a tree of `sources` and a program folder holding
    `shipped` (besides the names built at run time)."""
    with tempfile.TemporaryDirectory() as root, tempfile.TemporaryDirectory() as program:
        for path, text in sources.items():
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), "w") as f:
                f.write(text)
        for name in list(shipped) + list(check_images.BUILT_AT_RUN_TIME):
            path = os.path.join(program, "Images", name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            open(path, "w").close()
        return [name for name, _ in check_images.missing_names(root, program)]


class ShippedPictures(unittest.TestCase):
    def test_names_in_the_sources(self):
        cases = [
            ('SetImages(wxT("btnNorm.png"), wxT("btnselect.png"));', ["btnNorm.png", "btnselect.png"]),
            ('GetImage(ProgramFolder() + wxT("Images/seq.png"));', ["seq.png"]),
            ('Picture(wxT("Slider\\\\SliderV.png"));', ["Slider/SliderV.png"]),
            ('skin::ResourceBitmap(128);', ["bitmap128.png"]),
            ('strip->LoadBitmaps(4137, 4134, 4134);', ["bitmap4134.png", "bitmap4137.png"]),
            ('constexpr int kIconBitmap = 4144;', ["bitmap4144.png"]),
            ('const int kSharedBitmaps[2] = {4418, 4419};', ["bitmap4418.png", "bitmap4419.png"]),
            # Patterns, endings of built names and comments name no picture.
            ('Format(wxT("%s/%s_%ld.bmp"), a, b, c); Filter(wxT("*.bmp|*.bmp"));', []),
            ('SetIcons(stem + wxT("0.png"), stem + L"1.png");', []),
            ('// an example: "old.png"', []),
        ]
        for text, expected in cases:
            with self.subTest(text=text):
                self.assertEqual(missing({"shell/Widgets.cpp": text + "\n"}, []), sorted(expected))

    def test_tests_and_benchmarks_are_not_the_program(self):
        sources = {"tests/shell/widgets_test.cpp": 'Picture(wxT("fixture.png"));\n',
                   "bench/shell/bench.cpp": 'Picture(wxT("bench.png"));\n'}
        self.assertEqual(missing(sources, []), [])

    def test_names_in_the_description_files(self):
        sources = {"Config/devicesinfo.xml": '<Category icon="cat.png"><Device filename="dev.png"/></Category>\n',
                   "Config/text_en.xml": '<property name="ID_IMG">leds_en.png</property>\n'}
        self.assertEqual(missing(sources, []), ["cat.png", "dev.png", "leds_en.png"])

    def test_shipped_names_pass_and_a_bare_name_may_lie_in_a_subfolder(self):
        sources = {"settingcodes/Tool.cpp": 'SetIcons(wxT("printer.png"), wxT("tool/topview.png"));\n',
                   "Config/text_cn.xml": '<property name="ID_IMG">leds_cn.png</property>\n'}
        self.assertEqual(missing(sources, ["printer.png", "tool/topview.png", "ex/leds_cn.png"]), [])
        # A name with a folder must be in that folder.
        self.assertEqual(missing(sources, ["printer.png", "topview.png", "ex/leds_cn.png"]), ["tool/topview.png"])


if __name__ == "__main__":
    unittest.main()
