#!/usr/bin/env python3
"""Runs every benchmark program of a build and checks what each reported.

The timed programs (the benchmark library's) write their results as JSON as well: a case that
reported an error (SkipWithError: "ERROR OCCURRED" on the console, error_occurred in the JSON)
fails the run, as does a program that ends with a non-zero status, and in a smoke run a program
that ran no case (given a filter, a program may match none).  The plain programs print their own figures and fail by their exit status.
Then bench/startup.py times the start-up.

A timed program's cases are printed from its results, one line each: the wall-clock time and the
CPU time of one iteration (for a job run in a process of its own, that process's CPU time, which
the job reports as cpu_s), the iterations, and every counter with its unit (UNITS below; a rate
counter X_per_second is X/s).  A counter without a unit fails the run.  The library's own table
stays in the program's log.

With VANTOREL_BENCH_SMOKE=1 (BenchSmoke.h) each program runs only the first, smallest case of each
benchmark, once, and the start-up is timed once: the run CI makes, whose times mean nothing.  Its
output goes to BUILD/bench-results/<program>.log, and only a failing program's output is shown.

Every program runs as a new user: HOME and the XDG folders point into a scratch folder, so the
data folder the program unpacks its libraries into, and its settings, are this run's own.

A full run ends by naming each goal the run missed: a case whose `goal_X` counter is above its
measured rate `X` (the counter may be named `goal_X/s`), and the start-up ratio above its bound (bench/startup.py); a smoke run judges
no goal.  A goal missed does not fail the run (the figures depend on the machine and its load).

The distribution's benchmark library was compiled without NDEBUG, and every program it runs says
"Library was built as DEBUG".  The timed loop is inline in the library's header, compiled into
this Release build: only the library's bookkeeping between batches of iterations runs its debug
code, so the figures stand.  The line is left out of the console (it stays in the logs) and said
once here.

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


DEBUG_LIBRARY_LINE = "Library was built as DEBUG"


def run(command, env, log_path, quiet):
    """Runs the command, its output to the log (and the console unless quiet, less the library's
    debug warning); the exit status."""
    with open(log_path, "w", encoding="utf-8", errors="replace") as log:
        process = subprocess.Popen(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        for raw in process.stdout:
            line = raw.decode(errors="replace")
            log.write(line)
            if not quiet and DEBUG_LIBRARY_LINE not in line:
                sys.stdout.write(line)
                sys.stdout.flush()
        return process.wait()


def read_results(json_path):
    """The cases a timed program reported.  A program whose filter matched no case writes none."""
    try:
        with open(json_path, encoding="utf-8") as f:
            return json.load(f).get("benchmarks", [])
    except (OSError, ValueError):
        return []


def failed_cases(results):
    """The cases that reported an error."""
    return [f"{r.get('name')}: {r.get('error_message', '')}" for r in results if r.get("error_occurred")]


def missed_goals(results):
    """Each case whose measured rate X is under its goal_X (or goal_X/s) counter."""
    missed = []
    for r in results:
        for key, goal in r.items():
            rate = key[5:].removesuffix("/s")
            if key.startswith("goal_") and rate in r and r[rate] < goal:
                unit = unit_of(rate)[0] if unit_of(rate) else rate + "/s"
                missed.append(f"{r.get('name')}: {r[rate]:.3g} {unit}, goal at least {goal:g} {unit}")
    return missed


# The unit of every counter a timed program reports (a rate counter named X_per_second is X/s),
# with the factor its value is shown in.  A counter missing here fails the run: no figure is
# printed without its unit.
UNITS = {
    "bytes_per_second": ("MB/s", 1e-6),
    "MB": ("MB/s", 1.0),
    "goal_MB/s": ("MB/s", 1.0),
    "frames": ("frames/s", 1.0),
    "vs_load": ("x the rate of loading alone", 1.0),
    "cpu_s": ("s", 1.0),
    "peak_mb": ("MB", 1.0),
    "file_bytes": ("bytes", 1.0),
    "input_bytes": ("bytes", 1.0),
    "input_bytes_per_run": ("bytes", 1.0),
    "cnf_bytes": ("bytes", 1.0),
    "output_bytes": ("bytes", 1.0),
    "peaks": ("peaks", 1.0),
    "results": ("results", 1.0),
    "iterations": ("fit iterations", 1.0),
    "opens": ("opens", 1.0),
    "status": ("(status code)", 1.0),
}
# The fields of a case that are not counters.
CASE_FIELDS = {"name", "family_index", "per_family_instance_index", "run_name", "run_type", "repetitions",
               "repetition_index", "threads", "iterations", "real_time", "cpu_time", "time_unit", "label",
               "error_occurred", "error_message", "aggregate_name", "aggregate_unit"}


def unit_of(counter):
    if counter in UNITS:
        return UNITS[counter]
    if counter.endswith("_per_second"):
        return (counter[: -len("_per_second")] + "/s", 1.0)
    return None


def figure(value):
    """Three significant digits, with k, M or G from 1,000 on."""
    for factor, prefix in ((1e9, "G"), (1e6, "M"), (1e3, "k")):
        if abs(value) >= factor:
            return f"{value / factor:.3g}{prefix}"
    return f"{value:.3g}"


def case_lines(results):
    """The cases as lines of the console, every figure with its unit, and the counters without one.
    The time is the wall-clock time of one iteration.  The CPU time is the work's: where a case
    reports the CPU time of the process that did the work (cpu_s: a job run in a process of its
    own), that, not the benchmark thread's, which only waited for it."""
    lines, unitless = [], []
    width = max([len(r.get("name", "")) for r in results] + [4])
    lines.append(f"{'case':{width}}  {'time':>10}  {'CPU':>10}  {'iterations':>10}  figures")
    for r in results:
        name = r.get("name", "")
        if r.get("error_occurred"):
            lines.append(f"{name:{width}}  ERROR: {r.get('error_message', '')}")
            continue
        unit = r.get("time_unit", "ns")
        time = f"{figure(r.get('real_time', 0.0))} {unit}"
        cpu = f"{figure(r['cpu_s'])} s" if "cpu_s" in r else f"{figure(r.get('cpu_time', 0.0))} {unit}"
        figures = []
        for key, value in r.items():
            if key in CASE_FIELDS or key == "cpu_s" or not isinstance(value, (int, float)):
                continue
            known = unit_of(key)
            if known is None:
                unitless.append(f"{name}: {key}")
                continue
            shown = "" if key.endswith("_per_second") else key + "="
            figures.append(f"{shown}{figure(value * known[1])} {known[0]}")
        if r.get("label"):
            figures.append(r["label"])
        lines.append(f"{name:{width}}  {time:>10}  {cpu:>10}  {r.get('iterations', 0):>10}  " + "  ".join(figures))
    return lines, unitless


def startup_goals(log_path):
    """The start-up benchmark's lines that name a goal it missed."""
    with open(log_path, encoding="utf-8", errors="replace") as log:
        return [line.strip()[len("GOAL MISSED: "):] for line in log if line.startswith("GOAL MISSED: ")]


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
    goals = []
    if not smoke:
        print(f"Note: \"{DEBUG_LIBRARY_LINE}\" (the distribution's benchmark library) is left out of the "
              "output: the timed code is this Release build (bench/run.py says why).", flush=True)
    try:
        for name, kind in programs:
            log_path = os.path.join(results, name + ".log")
            command = [os.path.join(build, "bench", name)] + arguments
            json_path = os.path.join(results, name + ".json")
            if kind == "timed":
                command += [f"--benchmark_out={json_path}", "--benchmark_out_format=json"]
            if not smoke:
                print(f"== {name}", flush=True)
            # A timed program's own console (the library's table) goes to its log; the run prints
            # the cases from its results, each figure with its unit.
            status = run(command, env, log_path, quiet=smoke or kind == "timed")
            problems = []
            if status != 0:
                problems.append(f"exit status {status}")
            if kind == "timed":
                cases = read_results(json_path)
                problems += [f"error in {case}" for case in failed_cases(cases)]
                if smoke and not cases:
                    problems.append("no case ran")
                goals += missed_goals(cases)
                lines, unitless = case_lines(cases)
                problems += [f"no unit for {u} (bench/run.py, UNITS)" for u in unitless]
                if not smoke and cases:
                    print("\n".join(lines), flush=True)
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
        startup_log = os.path.join(results, "startup.log")
        if run(startup, env, startup_log, quiet=False) != 0:
            failures.append("start-up")
            print("the start-up benchmark failed", flush=True)
        goals += startup_goals(startup_log)
    finally:
        shutil.rmtree(home, ignore_errors=True)
    if failures:
        print("Benchmarks failed: " + ", ".join(failures))
        return 1
    print(f"Benchmarks: {len(programs)} programs and the start-up ran clean.")
    if smoke:
        print("Goals: not judged in a smoke run.")
    elif goals:
        print(f"Goals missed ({len(goals)}):")
        for goal in goals:
            print(f"  {goal}")
    else:
        print("Goals: every goal met.")
    return 0


if __name__ == "__main__":
    sys.exit(main())
