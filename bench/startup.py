#!/usr/bin/env python3
"""Start-up time to the first shown window: Vantorel against a minimal Qt window.

Each program runs with VANTOREL_STARTUP_PROBE set, so it prints the title of its first exposed
window and the CLOCK_MONOTONIC time at which that window was painted, then ends.  The time from
launching it to that stamp is its start-up time.  The two programs alternate, N runs each, after
one untimed warm-up run each; the medians, their ratio and the timed windows' titles are printed,
and a line "GOAL MISSED: ..." when the ratio is above its goal (bench/run.py gathers those lines).

Without a display the offscreen platform is used, with one 1600 x 1000 screen: its default screen
of 800 x 600 is smaller than the main window, which then asks "Vantorel Works Best at a Higher
Screen Resolution!" first, and the benchmark would time that box instead of the window.

With VANTOREL_BENCH_SMOKE=1 (the smoke run of CI) each program starts once, without a warm-up.

Usage: bench/startup.py BUILD_FOLDER [RUNS]
"""
import json
import os
import platform
import statistics
import subprocess
import sys
import tempfile
import time


# Vantorel's start-up time against the minimal window's, at most.
RATIO_GOAL = 1.25

OFFSCREEN_SCREEN = {"screens": [{"name": "Bench", "x": 0, "y": 0, "width": 1600, "height": 1000,
                                   "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]}


def launch(program, env, cwd):
    """Start-up time in ms and the title of the window that was timed."""
    start = time.clock_gettime_ns(time.CLOCK_MONOTONIC)
    done = subprocess.run([program], env=env, cwd=cwd, stdout=subprocess.PIPE,
                          stderr=subprocess.DEVNULL, timeout=60, check=False)
    lines = done.stdout.decode(errors="replace").splitlines()
    if not lines or not lines[-1].strip().isdigit():
        sys.exit(f"{program} ended (status {done.returncode}) without a start-up stamp")
    title = lines[-2].strip() if len(lines) > 1 else ""
    return (int(lines[-1]) - start) / 1e6, title


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    build = os.path.abspath(sys.argv[1])
    smoke = os.environ.get("VANTOREL_BENCH_SMOKE", "") not in ("", "0")
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else (1 if smoke else 20)
    programs = {
        "vantorel": os.path.join(build, "vantorel"),
        "minimal Qt window": os.path.join(build, "bench", "startup_minimal_window"),
    }
    env = dict(os.environ, VANTOREL_STARTUP_PROBE="1")
    if not env.get("QT_QPA_PLATFORM") and not env.get("DISPLAY") and not env.get("WAYLAND_DISPLAY"):
        env["QT_QPA_PLATFORM"] = "offscreen"
    platform_name = env.get("QT_QPA_PLATFORM") or ("wayland" if env.get("WAYLAND_DISPLAY") else "xcb")
    times = {name: [] for name in programs}
    titles = {name: set() for name in programs}
    # The programs run in an empty folder, so nothing in the caller's folder changes them.
    with tempfile.TemporaryDirectory() as folder:
        if env.get("QT_QPA_PLATFORM") == "offscreen":
            screen = os.path.join(folder, "screen.json")
            with open(screen, "w", encoding="ascii") as f:
                json.dump(OFFSCREEN_SCREEN, f)
            env["QT_QPA_PLATFORM"] = f"offscreen:configfile={screen}"
            platform_name = "offscreen, 1600 x 1000 screen"
        if not smoke:
            for program in programs.values():
                launch(program, env, folder)
        for _ in range(runs):
            for name, program in programs.items():
                elapsed, title = launch(program, env, folder)
                times[name].append(elapsed)
                titles[name].add(title)
    print(f"start-up to the first shown window, platform {platform_name}, {runs} runs each, "
          f"{os.cpu_count()} cores, {platform.machine()}")
    medians = {name: statistics.median(values) for name, values in times.items()}
    for name, values in times.items():
        print(f"  {name:18} median {medians[name]:7.1f} ms  (min {min(values):.1f}, max {max(values):.1f})"
              f"  window: {' | '.join(repr(t) for t in sorted(titles[name]))}")
    ratio = medians["vantorel"] / medians["minimal Qt window"]
    print(f"  ratio {ratio:.2f} (goal at most {RATIO_GOAL})")
    if ratio > RATIO_GOAL and not smoke:
        print(f"GOAL MISSED: start-up ratio {ratio:.2f} of the minimal Qt window's, goal at most {RATIO_GOAL}")


if __name__ == "__main__":
    main()
