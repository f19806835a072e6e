#!/usr/bin/env python3
"""scripts/check-map on a small planted tree and on the real map with one name taken out: each
unnamed folder and large file is reported, and nothing named is.
Usage: check_map_test.py <repository root>."""
import os
import subprocess
import sys
import tempfile


def run(script, root, map_file=None):
    args = [sys.executable, script, root] + (["--map", map_file] if map_file else [])
    out = subprocess.run(args, capture_output=True, text=True)
    unnamed = {l.split(": ")[-1] for l in out.stdout.splitlines() if "unnamed in the map" in l}
    return out.returncode, unnamed, out.stdout


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def main():
    root = os.path.abspath(sys.argv[1])
    script = os.path.join(root, "scripts", "check-map")
    failures = []

    with tempfile.TemporaryDirectory() as tree:
        big = "int x;\n" * 501
        write(os.path.join(tree, "src/a/Big.cpp"), big)           # named on its folder's bullet
        write(os.path.join(tree, "src/a/Huge.cpp"), big)          # planted: unnamed
        write(os.path.join(tree, "src/a/Small.cpp"), "int y;\n" * 500)
        write(os.path.join(tree, "src/b/deep/X.h"), "")           # planted: src/b/deep/ unnamed
        write(os.path.join(tree, "tests/t/T.cpp"), "")
        write(os.path.join(tree, "tests/t/sub/U.cpp"), "")       # below a top-level folder: free
        write(os.path.join(tree, "tests/fixtures/Data.cpp"), big)  # fixtures are data
        write(os.path.join(tree, "DEVELOPERS.md"),
              "# Notes\n\n- `src/`: all of the program.\n  - `a/`: the first library of it. `Big.cpp`\n"
              "    the big one.\n  - `b/`: the second library here.\n- `tests/`: the test programs,\n"
              "  one a folder.\n  - `tests/t/`, `tests/fixtures/`: tests and their data.\n\n"
              "## Decisions and stand-ins\n\n- `src/b/deep/`: `Huge.cpp` named too late.\n")
        code, unnamed, out = run(script, tree)
        if code != 1 or unnamed != {"src/a/Huge.cpp", "src/b/deep/"}:
            failures.append("planted tree: exit %d, reported %s\n%s" % (code, sorted(unnamed), out))

    with open(os.path.join(root, "DEVELOPERS.md"), encoding="utf-8") as f:
        text = f.read()
    code, unnamed, out = run(script, root)
    if code != 0:
        failures.append("the tree fails the check:\n" + out)
    for cut, gone in [("`ScreenPlacement.cpp`", "src/platform/qt/ScreenPlacement.cpp"),
                      ("`readers/module/`", "src/readers/module/")]:
        with tempfile.NamedTemporaryFile("w", suffix=".md", delete=False) as f:
            f.write(text.replace(cut, "it"))
        code, unnamed, out = run(script, root, f.name)
        os.unlink(f.name)
        if code != 1 or unnamed != {gone}:
            failures.append("map without %s: exit %d, reported %s" % (cut, code, sorted(unnamed)))
    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
