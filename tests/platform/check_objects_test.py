#!/usr/bin/env python3
"""scripts/check-objects on the planted objects: it fails, and refuses each planted form of a call
that reaches a file by its name.  Usage: check_objects_test.py <repository root> <object>..."""
import re
import subprocess
import sys

# Each form planted in tests/fixtures/objects, by the call the object makes ('|' between the calls
# one compiler or another makes of it: an optimised stream's constructor is inlined to its buffer's
# open).
PLANTED = [
    "fopen", "std::filesystem::remove(", "std::basic_ofstream<|std::basic_filebuf<", "utimensat", "dlmopen", "tempnam",
    "QImage::load(", "QImageReader::QImageReader(", "QPixmap::QPixmap(QString", "QDesktopServices::openUrl(",
    "QPrinter::setOutputFileName(", "QTextDocumentWriter::QTextDocumentWriter(", "QSvgGenerator::setFileName(",
    "QLockFile::QLockFile(", "execveat", "QFontDatabase::addApplicationFont(", "bind", "lchmod", "fopen64",
    "syscall", "QFile::QFile(", "std::filesystem::rename(", "rename",
]


def main():
    root, objects = sys.argv[1], sys.argv[2:]
    run = subprocess.run([sys.executable, f"{root}/scripts/check-objects", *objects], capture_output=True, text=True)
    reported = re.findall(r": calls (.+), which reaches a file", run.stdout)
    failures = []
    if run.returncode != 1:
        failures.append(f"the check passed the planted objects (exit {run.returncode}):\n{run.stdout}")
    def made(call):
        exact = not any(c in call for c in ":<(")  # a C function by its whole name
        return any(symbol == call if exact else symbol.startswith(call) for symbol in reported)

    for form in PLANTED:
        if not any(made(call) for call in form.split("|")):
            failures.append(f"missed: {form}")
    for failure in failures:
        print(failure)
    print(f"check_objects_test: {len(PLANTED)} planted, {len(reported)} reported, {len(failures)} failure(s)")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
