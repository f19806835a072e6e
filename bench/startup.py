#!/usr/bin/env python3
"""Start-up time to the first shown window: Vantorel against a minimal Qt window.

Each program runs with VANTOREL_STARTUP_PROBE set, so it prints the CLOCK_MONOTONIC time at which
its first window was exposed and painted, then ends.  The time from launching it to that stamp
is its start-up time.  The two programs alternate, N runs each, after one untimed warm-up run
each; the medians and their ratio are printed.  Without a display the offscreen platform is used.

Usage: bench/startup.py BUILD_FOLDER [RUNS]
"""
import os
import platform
import statistics
import subprocess
import sys
import tempfile
import time


def launch(program, env, cwd):
    start = time.clock_gettime_ns(time.CLOCK_MONOTONIC)
    done = subprocess.run([program], env=env, cwd=cwd, stdout=subprocess.PIPE,
                          stderr=subprocess.DEVNULL, timeout=60, check=False)
    lines = done.stdout.split()
    if not lines:
        sys.exit(f"{program} ended (status {done.returncode}) without a start-up stamp")
    return (int(lines[-1]) - start) / 1e6


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    build = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 20
    programs = {
        "vantorel": os.path.join(build, "vantorel"),
        "minimal Qt window": os.path.join(build, "bench", "startup_minimal_window"),
    }
    env = dict(os.environ, VANTOREL_STARTUP_PROBE="1")
    if not env.get("QT_QPA_PLATFORM") and not env.get("DISPLAY") and not env.get("WAYLAND_DISPLAY"):
        env["QT_QPA_PLATFORM"] = "offscreen"
    platform_name = env.get("QT_QPA_PLATFORM") or ("wayland" if env.get("WAYLAND_DISPLAY") else "xcb")
    times = {name: [] for name in programs}
    # The programs run in an empty folder, so nothing in the caller's folder changes them.
    with tempfile.TemporaryDirectory() as folder:
        for program in programs.values():
            launch(program, env, folder)
        for _ in range(runs):
            for name, program in programs.items():
                times[name].append(launch(program, env, folder))
    print(f"start-up to the first shown window, platform {platform_name}, {runs} runs each, "
          f"{os.cpu_count()} cores, {platform.machine()}")
    medians = {name: statistics.median(values) for name, values in times.items()}
    for name, values in times.items():
        print(f"  {name:18} median {medians[name]:7.1f} ms  (min {min(values):.1f}, max {max(values):.1f})")
    ratio = medians["vantorel"] / medians["minimal Qt window"]
    print(f"  ratio {ratio:.2f} (target at most 1.25)")


if __name__ == "__main__":
    main()
