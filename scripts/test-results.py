#!/usr/bin/env python3
"""What a ctest run's test programs left: scripts/test-results.py <build folder> <ctest log> [--longest N]

Prints one line of counts:
  "T tests, P passed, F failed, S skipped (G processes, K failed)"
with "F failed (X stopped)" when a process was stopped (by the hang watch, by CTest's
time-out or by a crash) before it wrote its results: each test such a process was to
run and did not end is counted as failed. The tests come from the results each
process wrote (<build folder>/test-results/<program>/<group>.xml) or, for a process
that wrote none, from the progress it kept beside it (<group>.xml.progress, written by
tests/common/HangWatch.cpp); the processes and CTest's verdict on each come from
ctest's own lines.

A process fails outside its tests too: it ends before its first test (its display or
window manager did not start), or crashes, leaks or hangs after it wrote its results.
A failed process none of whose tests failed is counted as one failed test named after
the process, and so is a process of a test program that left neither results nor
progress, whatever CTest said of it: a summary never reads "0 failed" beside failed
processes. A process that keeps no results (a script's check) is one test, with
CTest's verdict.

With --longest N, two more lines name the N longest tests (each against the hang
watch's bound, or CTest's time-out where no watch runs) and the N longest processes
(each against its CTest time-out), and a third names the processes that failed
outside their tests (the first ten), with how. --timeout S is the time-out ctest was given for
processes that set none of their own (600 unless given).
"""
import os
import pathlib
import re
import sys
import xml.etree.ElementTree as ET


def ctest_processes(build):
    """name -> (timeout or None, results file or None), from the group files the test
    programs' CTest scripts write (reading them leaves ctest's own logs alone)."""
    out = {}
    for groups in pathlib.Path(build).rglob("*_groups.cmake"):
        text = groups.read_text(encoding="utf-8", errors="replace")
        for name, args in re.findall(r"add_test\(\[==\[(.*?)\]==\](.*?)\)\n", text):
            results = re.search(r"--gtest_output=xml:(.*?)\]==\]", args)
            out[name] = [None, results.group(1) if results else None]
        for name, timeout in re.findall(r"set_tests_properties\(\[==\[(.*?)\]==\] PROPERTIES .*?TIMEOUT (\d+)", text):
            if name in out:
                out[name][0] = float(timeout)
    return {name: tuple(value) for name, value in out.items()}


def read_xml(path):
    """[(name, seconds, verdict)] of a results file, or None when it cannot be read."""
    try:
        root = ET.parse(path).getroot()
    except (ET.ParseError, OSError):
        return None
    tests = []
    for case in root.iter("testcase"):
        name = f"{case.get('classname')}.{case.get('name')}"
        verdict = "passed"
        if case.get("result") == "skipped" or case.find("skipped") is not None:
            verdict = "skipped"
        if case.find("failure") is not None or case.find("error") is not None:
            verdict = "failed"
        tests.append((name, float(case.get("time", "0") or 0), verdict))
    return tests


def read_progress(path):
    """What a process's progress file says, read once: (its tests [(name, seconds, verdict)]
    as far as it got, the process's bound for each test or None, {test: the bound it set
    itself}); None when the process left none."""
    try:
        lines = pathlib.Path(path).read_text(encoding="utf-8", errors="replace").splitlines()
    except OSError:
        return None
    planned, ended, bound, own = [], {}, None, {}
    for line in lines:
        word, _, rest = line.partition(" ")
        try:
            if word == "bound" and bound is None:
                bound = float(rest) if float(rest) > 0 else None
            elif word == "bound_of":
                name, _, value = rest.rpartition(" ")
                own[name] = float(value)
            elif word == "planned":
                planned.append(rest)
            elif word in ("passed", "failed", "skipped"):
                name, _, seconds = rest.rpartition(" ")
                ended[name] = (float(seconds or 0), word)
            elif word == "stopped":
                # A test sets its own bound as it starts, before the watch can stop it.
                ended[rest] = (own.get(rest) or bound or 0.0, "stopped")
        except ValueError:
            continue  # a line cut short when the process was killed
    tests = [(name, *ended.get(name, (0.0, "not run"))) for name in planned]
    return tests, bound, own


def ctest_runs(text):
    """name -> (passed, how, seconds) for each process ctest ran, from its line of each
    ("3/9 Test #4: name ......***Exception: SegFault  0.17 sec") and its closing list of
    the failed ones ("4 - name (SEGFAULT)")."""
    runs = {}
    for name, verdict, seconds in re.findall(r"^ *\d+/\d+ Test +#\d+: (\S+) \.*(.*?) +([\d.]+) sec *$", text, re.M):
        how = re.sub(r"\*+", " ", verdict).strip()
        runs[name] = (how == "Passed", how or "Failed", float(seconds))
    for name, how in re.findall(r"^\s+\d+ - (\S+) \((.*)\)\s*$", text, re.M):
        seconds = runs.get(name, (False, how, 0.0))[2]
        runs[name] = (False, "exited non-zero" if how == "Failed" else how, seconds)
    return runs


def main():
    args = sys.argv[1:]
    if len(args) < 2:
        print(__doc__.strip().splitlines()[0], file=sys.stderr)
        return 2
    build, log = pathlib.Path(args[0]), pathlib.Path(args[1])
    longest = int(args[args.index("--longest") + 1]) if "--longest" in args else 0
    default_timeout = float(args[args.index("--timeout") + 1]) if "--timeout" in args else 600.0
    text = log.read_text(encoding="utf-8", errors="replace") if log.exists() else ""
    line = re.findall(r"^\d+% tests passed, (\d+) tests? failed out of (\d+)", text, re.M)
    if not line:
        print("no test results")
        return 0
    bad_processes, processes = (int(x) for x in line[-1])
    listing = ctest_processes(build)
    # The group files name each results file by its whole path.
    by_results = {os.path.realpath(results): name for name, (timeout, results) in listing.items() if results}
    runs = ctest_runs(text)

    tests, failed, skipped, stopped = 0, 0, 0, 0
    timed = []  # (seconds, test, bound)
    outside = []  # (process, how): failed outside its tests
    seen = set()
    counted = {}  # process -> how many of its tests failed
    results_dir = build / "test-results"
    files = sorted(results_dir.glob("*/*.xml")) + sorted(results_dir.glob("*/*.xml.progress"))
    for path in files:
        xml = str(path)[: -len(".progress")] if str(path).endswith(".progress") else str(path)
        if xml in seen:
            continue
        seen.add(xml)
        process = by_results.get(os.path.realpath(xml))
        timeout = listing.get(process, (None, None))[0] or default_timeout
        cases = read_xml(xml) if pathlib.Path(xml).exists() else None
        progress = read_progress(xml + ".progress")
        bound, own = progress[1:] if progress else (None, {})
        if cases is None:
            if progress is None:
                continue
            cases = progress[0]
        failures = 0
        for name, seconds, verdict in cases:
            tests += 1
            if verdict == "skipped":
                skipped += 1
            elif verdict != "passed":
                failed += 1
                failures += 1
                if verdict in ("stopped", "not run"):
                    stopped += 1
            timed.append((seconds, name, own.get(name) or bound or timeout))
        if process:
            counted[process] = counted.get(process, 0) + failures

    for process, (passed, how, seconds) in sorted(runs.items()):
        timeout, results = listing.get(process, (None, None))
        if process in counted:
            # Its tests are counted; a process that failed when none of them did
            # (a crash, a leak or a hang after its results) is one failed test more.
            if not passed and counted[process] == 0:
                tests += 1
                failed += 1
                outside.append((process, f"{how} after its tests"))
        elif results:
            # A test program's process that left neither results nor progress never
            # reached its tests, whatever its exit status.
            tests += 1
            failed += 1
            outside.append((process, (how if not passed else "exited 0") + ", no results nor progress"))
        else:
            # A process that keeps no results of its own is one test.
            tests += 1
            if not passed:
                failed += 1
            timed.append((seconds, process, timeout or default_timeout))
    failed_text = f"{failed} failed" + (f" ({stopped} stopped)" if stopped else "")
    print(f"{tests} tests, {tests - failed - skipped} passed, {failed_text}, {skipped} skipped "
          f"({processes} processes, {bad_processes} failed)")
    if longest:
        timed.sort(reverse=True)
        print("longest tests: " + "; ".join(f"{name} {seconds:.0f} s of {bound:.0f} s"
                                             for seconds, name, bound in timed[:longest]))
        ranked = sorted(((seconds, name, listing.get(name, (None, None))[0] or default_timeout)
                         for name, (_, _, seconds) in runs.items()), reverse=True)
        print("longest processes: " + "; ".join(f"{name} {seconds:.0f} s of {timeout:.0f} s"
                                                 for seconds, name, timeout in ranked[:longest]))
        if outside:
            shown = "; ".join(f"{name} ({how})" for name, how in outside[:10])
            more = f"; and {len(outside) - 10} more" if len(outside) > 10 else ""
            print(f"failed outside their tests: {shown}{more}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
