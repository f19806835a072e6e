#!/usr/bin/env python3
"""Identification judged series by series, on the real files and on changed copies of them.

    identification_series.py run BENCH_PROGRAM SAMPLES_FOLDER OUT_FOLDER [--jobs 2]
        runs bench_identification_ranks over the folder as it is and over its changed copies
        (thinned by 10 and 100 with five seeds, gain moved 3 % up and down, HPGe and LaBr3
        spectra broadened to NaI width), one output file per copy in OUT_FOLDER;
    identification_series.py table OUT_FOLDER[=LABEL] ...
        prints, per series, listed / first three / first in each analysis (first ; second) for the
        files as they are and for all changed copies together, one column per folder, then the
        spectra whose list holds plutonium in a first three.

A rule tuned on the files themselves is taken only when the changed copies do not fall with it.
"""
import collections
import concurrent.futures
import os
import re
import subprocess
import sys

SEEDS = ["20261217", "20261218", "20261219", "20261220", "20261221"]
VARIANTS = {"shared": []}
for thin in ("10", "100"):
    for seed in SEEDS:
        VARIANTS[f"thin{thin}-{seed}"] = ["--thin", thin, "--seed", seed]
VARIANTS["gain+3"] = ["--gain", "1.03"]
VARIANTS["gain-3"] = ["--gain", "0.97"]
VARIANTS["broadened"] = ["--broaden"]

ROW = re.compile(r"^(.*?)\s+(\S+)\s+(NaI|HPGe|LaBr3|CZT|\?)\s+(\d+|-)\s+(\d+|-)\s\s(.*)$")


def series_of(path):
    parts = path.split("/")
    if parts[0] == "n42-2006-series" and len(parts) > 2:
        m = re.match(r"DRASE_(Passby|Static)_(Ba133|Cs137)_(NoShield|Shield)_Livermore(?:_a(\d+)cm)?", parts[1])
        if m:
            kind = "pass-by" if m.group(1) == "Passby" else "static"
            nuclide = m.group(2)[:2] + "-" + m.group(2)[2:]
            shield = "bare" if m.group(3) == "NoShield" else "shielded"
            return " ".join(x for x in (kind, nuclide, shield, (m.group(4) + " cm") if m.group(4) else "") if x)
        return parts[1]
    if "VABCD" in path:
        return "VABCD"
    return "HPGe, LaBr3 and other files"


def read_rows(text):
    rows = []
    for line in text.splitlines():
        m = ROW.match(line)
        if not m or m.group(1) == "file":
            continue
        telva = 0 if m.group(4) == "-" else int(m.group(4))
        merix = 0 if m.group(5) == "-" else int(m.group(5))
        rest = m.group(6)
        rows.append({"file": m.group(1), "series": series_of(m.group(1)), "telva": telva, "merix": merix,
                     "pu_telva": "plutonium telva" in rest, "pu_merix": "plutonium merix" in rest,
                     "source": m.group(2)})
    return rows


def run(program, samples, out, jobs):
    os.makedirs(out, exist_ok=True)

    def one(item):
        name, args = item
        result = subprocess.run(["nice", "-n", "10", program, "--samples", samples] + args,
                                capture_output=True, text=True)
        with open(os.path.join(out, name + ".txt"), "w") as f:
            f.write(result.stdout)
        return name, result.returncode

    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        for name, code in pool.map(one, VARIANTS.items()):
            print(f"{name}: exit {code}", file=sys.stderr)


def tally(rows):
    per = collections.OrderedDict()
    for r in rows:
        t = per.setdefault(r["series"], [0] * 7)
        for i, key in enumerate(("telva", "merix")):
            rank = r[key]
            t[3 * i] += rank > 0
            t[3 * i + 1] += 1 <= rank <= 3
            t[3 * i + 2] += rank == 1
        t[6] += 1
    return per


def cell(t):
    return f"{t[0]}/{t[1]}/{t[2]} ; {t[3]}/{t[4]}/{t[5]}"


def table(folders):
    labelled = []
    for f in folders:
        folder, _, label = f.partition("=")
        labelled.append((folder, label or os.path.basename(folder.rstrip("/"))))
    for title, names in (("shared spectra", ["shared"]), ("changed copies", [v for v in VARIANTS if v != "shared"])):
        tallies = []
        for folder, _ in labelled:
            rows = []
            for n in names:
                path = os.path.join(folder, n + ".txt")
                if os.path.exists(path):
                    rows += read_rows(open(path).read())
            tallies.append(tally(rows))
        order = []
        for t in tallies:
            order += [s for s in t if s not in order]
        print(f"\n{title} (listed / first three / first; first analysis ; second analysis)\n")
        print("| series (spectra) | " + " | ".join(l for _, l in labelled) + " |")
        print("|---|" + "---|" * len(labelled))
        for s in sorted(order) + ["all"]:
            counts = []
            for t in tallies:
                if s == "all":
                    counts.append([sum(v[i] for v in t.values()) for i in range(7)])
                else:
                    counts.append(t.get(s, [0] * 7))
            n = max(c[6] for c in counts)
            print(f"| {s} ({n}) | " + " | ".join(cell(c) for c in counts) + " |")
    print("\nplutonium in a first three (first analysis ; second analysis), every copy")
    for folder, label in labelled:
        hits = []
        for n in VARIANTS:
            path = os.path.join(folder, n + ".txt")
            if not os.path.exists(path):
                continue
            for r in read_rows(open(path).read()):
                if (r["pu_telva"] or r["pu_merix"]) and not r["source"].startswith("Pu-"):
                    hits.append(f"{n}:{r['file']} ({'telva' if r['pu_telva'] else ''}"
                                f"{' ' if r['pu_telva'] and r['pu_merix'] else ''}{'merix' if r['pu_merix'] else ''})")
        print(f"  {label}: {len(hits)}" + "".join("\n    " + h for h in hits))


def main(argv):
    if len(argv) >= 5 and argv[1] == "run":
        jobs = int(argv[argv.index("--jobs") + 1]) if "--jobs" in argv else 2
        run(os.path.abspath(argv[2]), argv[3], argv[4], jobs)
        return 0
    if len(argv) >= 3 and argv[1] == "table":
        table(argv[2:])
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
