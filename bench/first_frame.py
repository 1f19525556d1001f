#!/usr/bin/env python3
"""Exec to first frame presented, and peak memory, of the windowed game (run it under xvfb-run -a).

Starts the game several times, takes the time from exec to the game's "First frame presented" log line, and
prints the median: on a fresh data directory (a first start) and on one a start has used before (caches kept),
each with the median wall-clock split the game logs ("Start-up, ms: main 0, sound opened 20 (+20), ..."); then
the peak RSS of a short windowed run and of a headless one. Usage: bench/first_frame.py [build/release/app/linendash] [runs]
"""
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def first_frame_seconds(exe, data_dir):
    start = time.monotonic()
    proc = subprocess.Popen([exe, "--frames", "600", "--data-dir", data_dir], stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE, text=True)
    seen = None
    steps = []
    for line in proc.stderr:
        if "First frame presented" in line:
            seen = time.monotonic() - start
        elif "Start-up, ms:" in line:
            steps = [(m.group(1), float(m.group(2)))
                     for m in re.finditer(r"([^,:]+?) (\d+)(?: \(\+\d+\))?(?:,|$)", line.split("Start-up, ms:")[1])]
            break
    proc.kill()
    proc.wait()
    if seen is None:
        sys.exit("the game ended without presenting a frame")
    return seen, steps


def split_line(runs):
    """The median time of each step the runs share, and each step's own share of it."""
    names = [name.strip() for name, _ in runs[0]] if runs and runs[0] else []
    medians = []
    for i, name in enumerate(names):
        at = [r[i][1] for r in runs if len(r) > i and r[i][0].strip() == name]
        medians.append((name, statistics.median(at)))
    return ", ".join(f"{name} {t:.0f}" + (f" (+{t - medians[i - 1][1]:.0f})" if i else "")
                     for i, (name, t) in enumerate(medians))


def main():
    exe = sys.argv[1] if len(sys.argv) > 1 else "build/release/app/linendash"
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 7
    if not os.environ.get("DISPLAY"):
        sys.exit("no display: run this under xvfb-run -a")
    with tempfile.TemporaryDirectory(prefix="linendash-first-frame") as root:
        primed = os.path.join(root, "primed")
        # Primed by a windowed start, as a player's second start is: a headless one keeps no UI atlas cache.
        subprocess.run([exe, "--frames", "2", "--data-dir", primed], stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, check=True)
        for kind in ("first start", "later start"):
            times, splits = [], []
            for i in range(runs):
                data_dir = os.path.join(root, f"run{i}")
                shutil.rmtree(data_dir, ignore_errors=True)
                if kind == "later start":
                    shutil.copytree(primed, data_dir)
                seconds, steps = first_frame_seconds(exe, data_dir)
                times.append(seconds)
                splits.append(steps)
            print(f"exec to first frame presented, {kind}: median {statistics.median(times) * 1000:.0f} ms "
                  f"(min {min(times) * 1000:.0f}, max {max(times) * 1000:.0f}, {runs} runs)")
            if splits[0]:
                print(f"  split from main, ms (medians): {split_line(splits)}")
        # Each measured in a process of its own: RUSAGE_CHILDREN keeps the largest child's peak.
        windowed = subprocess.run([sys.executable, "-c", (
            "import resource,subprocess,sys;"
            "subprocess.run(sys.argv[1:],stdout=subprocess.DEVNULL,stderr=subprocess.DEVNULL,check=True);"
            "print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)"),
            exe, "--seconds", "10", "--data-dir", os.path.join(root, "windowed")], capture_output=True, text=True,
            check=True)
        headless = subprocess.run([sys.executable, "-c", (
            "import resource,subprocess,sys;"
            "subprocess.run(sys.argv[1:],stdout=subprocess.DEVNULL,stderr=subprocess.DEVNULL,check=True);"
            "print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)"),
            exe, "--headless", "--seconds", "60", "--data-dir", os.path.join(root, "headless")],
            capture_output=True, text=True, check=True)
        print(f"peak RSS windowed (10 s): {int(windowed.stdout) / 1024:.1f} MB")
        print(f"peak RSS headless (60 s): {int(headless.stdout) / 1024:.1f} MB")


if __name__ == "__main__":
    main()
