"""The test command's counts (scripts/test-results.py) against a real stopped process:
the hang probe's third test never ends, the hang watch stops it, and the summary
counts it and the test its process never reached as failed, and names the longest
tests with the bound that applies to them."""
import os
import pathlib
import subprocess
import sys
import tempfile
import unittest

SOURCE_DIR = os.environ.get("VENDRIX_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", ".."))
PROBE = os.environ.get("VENDRIX_HANG_PROBE", "")
RESULTS = os.path.join(SOURCE_DIR, "scripts", "test-results.py")


def summary(build, log_text, *extra):
    log = pathlib.Path(build) / "ctest.log"
    log.write_text(log_text)
    out = subprocess.run([sys.executable, RESULTS, build, str(log), *extra], capture_output=True, text=True,
                         check=True, cwd=build).stdout
    return out.splitlines()


class StoppedTests(unittest.TestCase):
    @unittest.skipUnless(PROBE, "the hang probe's path is given by CTest")
    def test_a_test_the_watch_stops_and_the_one_after_it_count_as_failed(self):
        with tempfile.TemporaryDirectory() as build:
            results = pathlib.Path(build) / "test-results" / "hang_probe"
            results.mkdir(parents=True)
            xml = results / "HangProbe-1.xml"
            env = dict(os.environ, VENDRIX_TEST_HANG_SECONDS="2")
            run = subprocess.run([PROBE, f"--gtest_output=xml:{xml}"], env=env, capture_output=True, text=True,
                                 timeout=60)
            # Stopped, with its name and its threads' stacks printed, and no results written.
            self.assertEqual(run.returncode, 3, run.stderr)
            self.assertIn("=== hang: HangProbe.NeverEnds still running after 2 s", run.stderr)
            self.assertNotIn("OutlastsTheWatchsBoundWithItsOwn still running", run.stderr)
            self.assertFalse(xml.exists())
            lines = summary(build, "67% tests passed, 1 tests failed out of 3\n", "--longest", "2")
            self.assertEqual(lines[0], "4 tests, 2 passed, 2 failed (2 stopped), 0 skipped (3 processes, 1 failed)")
            # A test that set a bound of its own is named with it.
            # (Its time is its sleep of 2.6 s and however long a busy machine adds.)
            self.assertRegex(lines[1], r"^longest tests: HangProbe\.OutlastsTheWatchsBoundWithItsOwn \d+ s of 30 s; "
                                       r"HangProbe\.NeverEnds 2 s of 2 s$")

    def test_written_results_are_counted_as_they_stand(self):
        with tempfile.TemporaryDirectory() as build:
            results = pathlib.Path(build) / "test-results" / "test_x"
            results.mkdir(parents=True)
            (results / "Suite-1.xml").write_text(
                '<testsuites tests="3" failures="1">\n<testsuite name="Suite">\n'
                '<testcase name="A" classname="Suite" time="2.5"/>\n'
                '<testcase name="B" classname="Suite" time="40"><failure message="x"/></testcase>\n'
                '<testcase name="C" classname="Suite" time="0" result="skipped"><skipped/></testcase>\n'
                '</testsuite>\n</testsuites>\n')
            (results / "Suite-1.xml.progress").write_text("bound 240\nplanned Suite.A\n")
            lines = summary(build, "50% tests passed, 1 tests failed out of 2\n"
                                   "1/2 Test #1: test_x:Suite ........***Failed   43.10 sec\n",
                            "--longest", "5", "--timeout", "600")
            self.assertEqual(lines[0], "3 tests, 1 passed, 1 failed, 1 skipped (2 processes, 1 failed)")
            self.assertEqual(lines[1], "longest tests: Suite.B 40 s of 240 s; Suite.A 2 s of 240 s; Suite.C 0 s of 240 s")
            self.assertEqual(lines[2], "longest processes: test_x:Suite 43 s of 600 s")


if __name__ == "__main__":
    unittest.main()
