#!/usr/bin/env python3
"""scripts/check-read-reset on its fixture: every line marked "planted" is reported (a store no list
names in src/shell, src/calibration, src/second and a reader, a ternary, a pointer, a reference, a
store handed to a writing function, a member of a store kept whole) and nothing else (the reads
beside them); on the tree, the check passes.  Usage: check_read_reset_test.py <repository root>."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from planted_lines import Report  # noqa: E402

if __name__ == "__main__":
    sys.exit(Report("check_read_reset_test", "check-read-reset", "read-reset", only_lines=True))
