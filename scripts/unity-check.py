#!/usr/bin/env python3
"""Finds every file-local name collision a unity build can meet, whatever the batches.

A unity build joins a target's sources in batches of a few files; adding one file
shifts the batches after it, so two files of a target that never shared a batch may
share one tomorrow. This compiles all of each target's sources as one translation
unit, syntax only, and prints the collisions per target.

Usage: scripts/unity-check.py <unity build folder> [jobs] [target folder filter]
The folder must be configured with -DVENDRIX_UNITY=ON (compile_commands.json and
the batch files are written when CMake configures it; the precompiled headers are
used when they have been built). Exits non-zero when any target fails.
"""
import glob
import json
import os
import re
import shlex
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor


def batches_of(first):
    folder = os.path.dirname(first)
    kind, ext = re.search(r'unity_0_(cxx|c)\.(cxx|c)$', first).groups()
    found = glob.glob(os.path.join(folder, f'unity_*_{kind}.{ext}'))
    return sorted(found, key=lambda p: int(re.search(r'unity_(\d+)_', os.path.basename(p)).group(1))), ext


def main():
    build = os.path.abspath(sys.argv[1])
    jobs = int(sys.argv[2]) if len(sys.argv) > 2 else 1
    only = sys.argv[3] if len(sys.argv) > 3 else None
    commands = json.load(open(os.path.join(build, 'compile_commands.json')))
    scratch = tempfile.mkdtemp(prefix='unity-check-')
    work = []
    for entry in commands:
        source = entry['file']
        if not re.search(r'/Unity/unity_0_(cxx|c)\.(cxx|c)$', source):
            continue
        if only and only not in source:
            continue
        batches, ext = batches_of(source)
        if len(batches) < 2:
            continue  # one batch: the build itself has checked it
        name = os.path.relpath(os.path.dirname(os.path.dirname(source)), build).replace('/', '_')
        whole = os.path.join(scratch, f'{name}.{ext}')
        with open(whole, 'w') as out:
            for b in batches:
                out.write(open(b).read())
        args = shlex.split(entry['command'])
        at = args.index('-o')
        del args[at:at + 2]
        args = [a for a in args if a not in (source, '-c')] + ['-fsyntax-only', whole]
        work.append((name, args, entry['directory']))

    def run(item):
        name, args, cwd = item
        result = subprocess.run(args, cwd=cwd, capture_output=True, text=True)
        lines = [l for l in result.stderr.splitlines() if ' error: ' in l or 'previously' in l]
        return name, result.returncode, lines

    failed = 0
    with ThreadPoolExecutor(jobs) as pool:
        for name, status, lines in pool.map(run, work):
            print(f'{name}: {"ok" if status == 0 else "COLLISIONS"}', flush=True)
            for line in lines[:60]:
                print('   ', line.replace(os.path.dirname(build) + '/', ''))
            failed += status != 0
    print(f'unity check: {len(work)} targets, {failed} with collisions')
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
