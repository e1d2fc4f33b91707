"""The crawl's sums over its parts (scripts/crawl-summary.py): a unit that some part of a
crawl met and no part did fails, named with the parts that met it; a crawl is weighed
so only when all its parts ended and ran from one build of the test program. The catalogue's
pass gives the models and pages it judged in each language and fails when it judged none."""
import os
import pathlib
import subprocess
import sys
import tempfile
import unittest

SOURCE_DIR = os.environ.get("VENDRIX_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", ".."))
SUMMARY = os.path.join(SOURCE_DIR, "scripts", "crawl-summary.py")


def write_part(folder, variant, part, parts, met, done, build="7-100", models=()):
    report = pathlib.Path(folder) / f"Program.Crawler.Part.{variant}_{part}"
    report.mkdir(parents=True)
    lines = [f"variant={variant}", f"part={part}", f"parts={parts}", "windows=1", "seconds=30", f"build={build}"]
    lines += [f"unit_met={u}" for u in met] + [f"unit_done={u}" for u in done]
    lines += [f"model={name}|{pages}" for name, pages in models]
    (report / "crawl-counts.txt").write_text("\n".join(lines) + "\n", encoding="utf-8")


def run(folder):
    return subprocess.run([sys.executable, SUMMARY, folder], capture_output=True, text=True)


class UnitsDone(unittest.TestCase):
    def test_units_met_and_done(self):
        # Each case: the parts (met, done) of a two-part crawl, and the failures expected.
        cases = [
            ("each unit done by its owner",
             [({"view 1", "strip A"}, {"view 1"}), ({"view 1", "strip A"}, {"strip A"})], []),
            # A unit one part met only after a press of its own, which its owner never met.
            ("a unit only a part that does not own it met",
             [({"view 1", "strip B"}, {"view 1"}), ({"view 1"}, set())],
             ['crawl cn-serial: unit "strip B" was met by cn-serial/1 and done by no part']),
            ("a unit met by both parts and done by neither",
             [({"lists of CFooDlg"}, set()), ({"lists of CFooDlg"}, set())],
             ['crawl cn-serial: unit "lists of CFooDlg" was met by cn-serial/1, cn-serial/2 and done by no part']),
            ("a unit done by the part that met it after its own press",
             [({"strip B"}, {"strip B"}), (set(), set())], []),
        ]
        for name, parts, failures in cases:
            with self.subTest(name), tempfile.TemporaryDirectory() as folder:
                for k, (met, done) in enumerate(parts, start=1):
                    write_part(folder, "cn-serial", k, len(parts), met, done)
                result = run(folder)
                self.assertEqual(result.returncode, 1 if failures else 0, result.stdout + result.stderr)
                printed = result.stdout.splitlines()
                self.assertEqual([l for l in printed if "done by no part" in l], failures)
                met = len(set().union(*(m for m, _ in parts)))
                done = len(set().union(*(d for _, d in parts)))
                self.assertIn(f"2 of 2 parts, {met} units met, {done} done,", printed[0])
                self.assertIn("\n".join(failures), (pathlib.Path(folder) / "crawl-summary.txt").read_text())

    def test_a_crawl_not_weighed_when_its_parts_do_not_belong_together(self):
        cases = [
            ("a part that did not end", [(1, "7-100")], "units not weighed: parts 2 did not end"),
            ("parts of two builds", [(1, "7-100"), (2, "8-100")],
             "units not weighed: its parts ran from different builds of the test program"),
        ]
        for name, parts, why in cases:
            with self.subTest(name), tempfile.TemporaryDirectory() as folder:
                for k, build in parts:
                    write_part(folder, "en-rfid", k, 2, {"strip B"} if k == 1 else set(), set(), build)
                result = run(folder)
                self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
                self.assertIn(why, result.stdout)
                self.assertNotIn("done by no part", result.stdout)

    def test_each_crawl_weighed_on_its_own(self):
        with tempfile.TemporaryDirectory() as folder:
            write_part(folder, "cn-home", 1, 1, {"top bar 5"}, {"top bar 5"})
            write_part(folder, "en-home", 1, 1, {"top bar 5", "top bar 6"}, {"top bar 5"})
            result = run(folder)
            self.assertEqual(result.returncode, 1)
            self.assertEqual([l for l in result.stdout.splitlines() if "done by no part" in l],
                             ['crawl en-home: unit "top bar 6" was met by en-home/1 and done by no part'])


class Catalogue(unittest.TestCase):
    def test_models_and_pages_judged_in_each_language(self):
        with tempfile.TemporaryDirectory() as folder:
            units = {"model ZEPH-A", "model ZEPH B Lite", "model ZEPH-C"}
            write_part(folder, "cn-catalogue", 1, 2, units, {"model ZEPH-A"}, models=[("ZEPH-A", 38)])
            write_part(folder, "cn-catalogue", 2, 2, units, {"model ZEPH B Lite", "model ZEPH-C"},
                       models=[("ZEPH B Lite", 11), ("ZEPH-C", 0)])
            write_part(folder, "en-catalogue", 1, 1, {"model ZEPH-A"}, {"model ZEPH-A"}, models=[("ZEPH-A", 38)])
            result = run(folder)
            self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
            lines = result.stdout.splitlines()
            self.assertTrue(lines[0].startswith("crawl cn-catalogue:") and lines[0].endswith("; 3 models judged, 49 pages"),
                            lines[0])
            self.assertTrue(lines[1].endswith("; 1 models judged, 38 pages"), lines[1])
            details = (pathlib.Path(folder) / "crawl-summary.txt").read_text(encoding="utf-8")
            self.assertIn("models: ZEPH B Lite (11 pages), ZEPH-C (0 pages)", details)

    def test_a_pass_that_judged_no_model_fails_once_all_its_parts_ended(self):
        cases = [
            ("every part ended", [1, 2], 1),
            # A part that did not end may have had the models: nothing to weigh.
            ("a part did not end", [1], 0),
        ]
        for name, parts, status in cases:
            with self.subTest(name), tempfile.TemporaryDirectory() as folder:
                for k in parts:
                    write_part(folder, "en-catalogue", k, 2, {"the offline list"}, {"the offline list"} if k == 1 else set())
                result = run(folder)
                self.assertEqual(result.returncode, status, result.stdout + result.stderr)
                self.assertEqual("no part judged a model" in result.stdout, status == 1, result.stdout)


if __name__ == "__main__":
    unittest.main()
