"""The test command's counts (scripts/test-results.py) against real processes: the hang
probe's third test never ends, the hang watch stops it, and the summary counts it and
the test its process never reached as failed, and names the longest tests with the
bound that applies to them; the results probe's processes, run by CTest in the groups
a test program gets, fail outside their tests (before the first, or after writing
their results), and each counts as failed."""
import os
import pathlib
import re
import subprocess
import sys
import tempfile
import unittest

SOURCE_DIR = os.environ.get("VENDRIX_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", ".."))
PROBE = os.environ.get("VENDRIX_HANG_PROBE", "")
RESULTS_PROBE = os.environ.get("VENDRIX_RESULTS_PROBE", "")
CTEST = os.environ.get("VENDRIX_CTEST", "")
RESULTS = os.path.join(SOURCE_DIR, "scripts", "test-results.py")


def summary(build, log_text, *extra, relative=False):
    """The script's lines; `relative`: the build folder given by a path relative to where it runs."""
    log = pathlib.Path(build) / "ctest.log"
    log.write_text(log_text)
    folder, cwd = (os.path.basename(build), os.path.dirname(build)) if relative else (build, build)
    out = subprocess.run([sys.executable, RESULTS, folder, str(log), *extra], capture_output=True, text=True,
                         check=True, cwd=cwd).stdout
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
            # The process, as the program's CTest script registers it.
            (pathlib.Path(build) / "test_x_groups.cmake").write_text(
                f"add_test([==[test_x:Suite]==] [==[/bin/test_x]==] [==[--gtest_filter=Suite.*]==] "
                f"[==[--gtest_output=xml:{results}/Suite-1.xml]==])\n"
                f"set_tests_properties([==[test_x:Suite]==] PROPERTIES LABELS [==[x]==] TIMEOUT 1200)\n")
            lines = summary(build, "50% tests passed, 1 tests failed out of 2\n"
                                   "1/2 Test #1: test_x:Suite ........***Failed   43.10 sec\n",
                            "--longest", "5", "--timeout", "600")
            self.assertEqual(lines[0], "3 tests, 1 passed, 1 failed, 1 skipped (2 processes, 1 failed)")
            self.assertEqual(lines[1], "longest tests: Suite.B 40 s of 240 s; Suite.A 2 s of 240 s; Suite.C 0 s of 240 s")
            self.assertEqual(lines[2], "longest processes: test_x:Suite 43 s of 1200 s")
            self.assertEqual(len(lines), 3, "no process failed outside its tests")


def run_probe(build, program, group_size):
    """Runs the results probe as CTest runs a test program (its processes grouped by
    cmake/VendrixTestGroups.cmake, results and progress in test-results/<program>/),
    under the name `program`: ctest's output and the results folder."""
    build = pathlib.Path(build)
    (build / "bin").mkdir()
    (build / "bin" / program).symlink_to(RESULTS_PROBE)
    results = build / "test-results" / program
    (build / f"{program}_tests.cmake").write_text(
        f"set(VENDRIX_PROGRAM [==[{build}/bin/{program}]==])\n"
        f"set(VENDRIX_LAUNCHER [==[]==])\nset(VENDRIX_GROUP_SIZE {group_size})\nset(VENDRIX_LABELS [==[probe]==])\n"
        "set(VENDRIX_TIMEOUT 120)\nset(VENDRIX_FILTER [==[]==])\n"
        f"set(VENDRIX_GROUPS_FILE [==[{build}/{program}_groups.cmake]==])\n"
        f"set(VENDRIX_RESULTS_DIR [==[{results}]==])\n"
        f"include([==[{SOURCE_DIR}/cmake/VendrixTestGroups.cmake]==])\n")
    (build / "CTestTestfile.cmake").write_text(f"include({program}_tests.cmake)\n")
    run = subprocess.run([CTEST, "--output-on-failure", "--parallel", "4"], cwd=build, capture_output=True, text=True,
                         timeout=120)
    return run.stdout + run.stderr, results


@unittest.skipUnless(RESULTS_PROBE and CTEST, "the results probe's and ctest's paths are given by CTest")
class ProcessesFailingOutsideTheirTests(unittest.TestCase):
    def test_each_counts_as_failed(self):
        with tempfile.TemporaryDirectory() as build:
            log, results = run_probe(build, "results_probe", 8)
            # How each process (one a suite) ended, as CTest and the files it left show it.
            cases = [
                # suite, CTest's verdict, results written, progress kept
                ("Passes", "Passed", True, True),
                ("EndsAtStart", "***Failed", False, False),
                ("EndsQuietlyAtStart", "Passed", False, False),
                ("EndsBeforeItsFirstTest", "***Failed", False, True),
                ("CrashesAfterItsResults", "***Exception: SegFault", True, True),
            ]
            for suite, verdict, written, progress in cases:
                with self.subTest(suite):
                    self.assertRegex(log, rf"Test +#\d+: results_probe:{suite} \.+ *{re.escape(verdict)} ")
                    self.assertEqual((results / f"{suite}-1.xml").exists(), written)
                    self.assertEqual((results / f"{suite}-1.xml.progress").exists(), progress)
            lines = summary(build, log, "--longest", "3")
            # Passes: 2 passed; EndsAtStart and EndsQuietlyAtStart: one failed each,
            # named after the process; EndsBeforeItsFirstTest: its 2 tests not reached;
            # CrashesAfterItsResults: 2 passed and the process's failure.
            self.assertEqual(lines[0], "9 tests, 4 passed, 5 failed (2 stopped), 0 skipped (5 processes, 3 failed)")
            # The same from a build folder given relatively (the group files name whole paths).
            self.assertEqual(summary(build, log, relative=True)[0], lines[0])
            # No sanitized journey ran: their line says nothing.
            journeys = subprocess.run(["bash", os.path.join(SOURCE_DIR, "scripts", "checked-journeys.sh"), build,
                                       os.path.join(build, "ctest.log")], capture_output=True, text=True)
            self.assertEqual((journeys.returncode, journeys.stdout, journeys.stderr), (0, "", ""))
            self.assertEqual(lines[3], "failed outside their tests: "
                                       "results_probe:CrashesAfterItsResults (SEGFAULT after its tests); "
                                       "results_probe:EndsAtStart (exited non-zero, no results nor progress); "
                                       "results_probe:EndsQuietlyAtStart (exited 0, no results nor progress)")

    def test_the_sanitized_journeys_line_names_each_failed_process(self):
        # The probe in the place of the sanitized journeys, one test a process as they run.
        with tempfile.TemporaryDirectory() as build:
            log, _ = run_probe(build, "test_journeys_checked", 1)
            (pathlib.Path(build) / "ctest.log").write_text(log)
            line = subprocess.run(["bash", os.path.join(SOURCE_DIR, "scripts", "checked-journeys.sh"), build,
                                   os.path.join(build, "ctest.log")], capture_output=True, text=True,
                                  check=True).stdout.strip()
            self.assertEqual(line, "journeys under AddressSanitizer: "
                                   "CrashesAfterItsResults.First FAILED, CrashesAfterItsResults.Second passed, "
                                   "EndsAtStart.First FAILED (exited non-zero before its results), "
                                   "EndsBeforeItsFirstTest.First FAILED (exited non-zero before its results), "
                                   "EndsBeforeItsFirstTest.Second FAILED (exited non-zero before its results), "
                                   "EndsQuietlyAtStart.First FAILED (exited 0 before its results), "
                                   "Passes.First passed, Passes.Second passed")


if __name__ == "__main__":
    unittest.main()
