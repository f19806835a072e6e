#!/usr/bin/env python3
"""scripts/check-opens on its fixture: every line marked "planted" is reported and nothing else; on
the tree, every allowed entry has its reason.  Usage: check_opens_test.py <repository root>."""
import os
import re
import subprocess
import sys


def main():
    root = os.path.abspath(sys.argv[1])
    script = os.path.join(root, "scripts", "check-opens")
    fixture = os.path.join(root, "tests", "fixtures", "opens")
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
    tree = subprocess.run([sys.executable, script, root], capture_output=True, text=True)
    if tree.returncode != 0:
        failures.append("the tree fails the check:\n" + tree.stdout)
    for f in failures:
        print(f)
    print(f"check_opens_test: {len(planted)} planted, {len(failures)} failure(s)")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
