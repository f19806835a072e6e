#!/usr/bin/env python3
"""Runs every benchmark program of a build and checks what each reported.

The timed programs (the benchmark library's) write their results as JSON as well: a case that
reported an error (SkipWithError: "ERROR OCCURRED" on the console, error_occurred in the JSON)
fails the run, as does a program that ends with a non-zero status, and in a smoke run a program
that ran no case (given a filter, a program may match none).  The plain programs print their own figures and fail by their exit status.
Then bench/startup.py times the start-up.

With VANTOREL_BENCH_SMOKE=1 (BenchSmoke.h) each program runs only the first, smallest case of each
benchmark, once, and the start-up is timed once: the run CI makes, whose times mean nothing.  Its
output goes to BUILD/bench-results/<program>.log, and only a failing program's output is shown.

Every program runs as a new user: HOME and the XDG folders point into a scratch folder, so the
data folder the program unpacks its libraries into, and its settings, are this run's own.

Usage: bench/run.py BUILD_FOLDER [ARGUMENTS FOR EVERY PROGRAM...]
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))


def smoke_run():
    return os.environ.get("VANTOREL_BENCH_SMOKE", "") not in ("", "0")


def run(command, env, log_path, quiet):
    """Runs the command, its output to the log (and the console unless quiet); the exit status."""
    with open(log_path, "w", encoding="utf-8", errors="replace") as log:
        process = subprocess.Popen(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        for raw in process.stdout:
            line = raw.decode(errors="replace")
            log.write(line)
            if not quiet:
                sys.stdout.write(line)
                sys.stdout.flush()
        return process.wait()


def failed_cases(json_path):
    """The cases that reported an error, and how many cases ran.  A program whose filter matched
    no case writes no results: no case ran."""
    try:
        with open(json_path, encoding="utf-8") as f:
            results = json.load(f).get("benchmarks", [])
    except (OSError, ValueError):
        results = []
    failed = [f"{r.get('name')}: {r.get('error_message', '')}" for r in results if r.get("error_occurred")]
    return failed, len(results)


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    build = os.path.abspath(sys.argv[1])
    arguments = sys.argv[2:]
    smoke = smoke_run()
    listing = os.path.join(build, "bench", "programs.txt")
    with open(listing, encoding="utf-8") as f:
        programs = [line.split() for line in f if line.strip()]
    results = os.path.join(build, "bench-results")
    shutil.rmtree(results, ignore_errors=True)
    os.makedirs(results)
    home = tempfile.mkdtemp(prefix="vantorel-bench-home-")
    env = dict(os.environ, HOME=home, XDG_CACHE_HOME=os.path.join(home, ".cache"),
               XDG_CONFIG_HOME=os.path.join(home, ".config"), XDG_DATA_HOME=os.path.join(home, ".local/share"))
    failures = []
    try:
        for name, kind in programs:
            log_path = os.path.join(results, name + ".log")
            command = [os.path.join(build, "bench", name)] + arguments
            json_path = os.path.join(results, name + ".json")
            if kind == "timed":
                command += [f"--benchmark_out={json_path}", "--benchmark_out_format=json"]
            if not smoke:
                print(f"== {name}", flush=True)
            status = run(command, env, log_path, quiet=smoke)
            problems = []
            if status != 0:
                problems.append(f"exit status {status}")
            if kind == "timed":
                failed, ran = failed_cases(json_path)
                problems += [f"error in {case}" for case in failed]
                if smoke and ran == 0:
                    problems.append("no case ran")
            if problems:
                failures.append(name)
                if smoke:
                    with open(log_path, encoding="utf-8", errors="replace") as log:
                        sys.stdout.write("".join(log.readlines()[-40:]))
                print(f"{name} failed: " + "; ".join(problems), flush=True)
            elif smoke:
                print(f"{name} ran clean", flush=True)
        print("== start-up", flush=True)
        startup = [sys.executable, os.path.join(HERE, "startup.py"), build]
        if run(startup, env, os.path.join(results, "startup.log"), quiet=False) != 0:
            failures.append("start-up")
            print("the start-up benchmark failed", flush=True)
    finally:
        shutil.rmtree(home, ignore_errors=True)
    if failures:
        print("Benchmarks failed: " + ", ".join(failures))
        return 1
    print(f"Benchmarks: {len(programs)} programs and the start-up ran clean.")
    return 0


if __name__ == "__main__":
    sys.exit(main())
