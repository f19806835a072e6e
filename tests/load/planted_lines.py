#!/usr/bin/env python3
"""A check of the tree run on its fixture of lines marked "planted": every such line is reported and
nothing else, and the check passes the tree.  `PlantedFailures` serves every check with such a
fixture (scripts/check-read-reset's, tests/load/check_read_reset_test.py)."""
import os
import re
import subprocess
import sys


def PlantedFailures(root, check, fixture_name, only_lines=False):
    """(planted lines, failures): scripts/<check> run on tests/fixtures/<fixture_name> must fail
    and report exactly the lines marked "// planted", and pass on the tree at `root`; with
    `only_lines`, it may print nothing else but its last line (a list of the fixture it cannot
    read)."""
    script = os.path.join(root, "scripts", check)
    fixture = os.path.join(root, "tests", "fixtures", fixture_name)
    run = subprocess.run([sys.executable, script, fixture], capture_output=True, text=True)
    reported = set()
    for line in run.stdout.splitlines():
        m = re.match(r"src/(\S+?):(\d+): ", line)
        if m:
            reported.add((m.group(1), int(m.group(2))))
    planted = set()
    for folder, _, files in os.walk(os.path.join(fixture, "src")):
        for name in files:
            full = os.path.join(folder, name)
            rel = os.path.relpath(full, os.path.join(fixture, "src")).replace(os.sep, "/")
            with open(full, encoding="utf-8") as f:
                for number, text in enumerate(f, 1):
                    if text.rstrip().endswith("// planted"):
                        planted.add((rel, number))
    failures = []
    if run.returncode != 1:
        failures.append(f"the check passed the fixture (exit {run.returncode})")
    for rel, number in sorted(planted - reported):
        failures.append(f"missed: src/{rel}:{number}")
    for rel, number in sorted(reported - planted):
        failures.append(f"reported a look-alike: src/{rel}:{number}")
    for line in run.stdout.splitlines() if only_lines else []:
        if not re.match(rf"src/\S+?:\d+: |{re.escape(check)}: ", line):
            failures.append(f"the fixture's own lists are not read: {line}")
    tree = subprocess.run([sys.executable, script, root], capture_output=True, text=True)
    if tree.returncode != 0:
        failures.append("the tree fails the check:\n" + tree.stdout)
    return planted, failures


def Report(test_name, check, fixture_name, only_lines=False):
    """Runs PlantedFailures on the repository named on the command line and prints the outcome."""
    planted, failures = PlantedFailures(os.path.abspath(sys.argv[1]), check, fixture_name, only_lines)
    for f in failures:
        print(f)
    print(f"{test_name}: {len(planted)} planted, {len(failures)} failure(s)")
    return 1 if failures else 0
