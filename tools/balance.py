#!/usr/bin/env python3
"""Measures the pacing of the game scene: the bot plays the whole world on many seeds and this
tool writes when each unlock point opened and each main quest was done, as a CSV and a plot.

    python3 tools/balance.py --seeds 16                 # seeds 1..16, one process per core
    python3 tools/balance.py --seeds 64 --shard 2/4     # the second quarter of seeds 1..64
    python3 tools/balance.py --merge out/*.csv          # one report from the shards' CSVs

Each run is `isles --scene 1 --headless --autoplay --progress --until-complete`; the CSV has a
row per event: seed, event (point, quest or end), name, unlock kind, game seconds. The report
prints, over the seeds, the median and the 10th to 90th percentile of the time each point
opened, the time each island (and dungeon) opened, and the slowest steps: the longest stretches
without an opening and the point that ended them. The plot (PNG, matplotlib from Debian's
python3-matplotlib, installed when missing) shows the same per point.

Shards split the seeds by position (the i-th of n takes every n-th seed starting at the i-th),
so GNU parallel or any batch scheduler can run them on several machines and `--merge` joins them.
"""
import argparse
import csv
import os
import re
import shutil
import statistics
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
FIELDS = ["seed", "event", "name", "kind", "seconds"]
EVENT = re.compile(r"^event (point|quest) ([0-9.]+) (\S+)(?: (\S+))?$")
WORLD = re.compile(r"^world: .* (complete|incomplete) at (\d+):(\d\d):(\d\d)$")
AREA_KINDS = {"smallIsland", "forestIsland", "rockyIsland", "winterIsland", "copperOreIsland", "silverOreIsland",
              "goldOreIsland", "blueGemDungeon", "redGemDungeon"}


def parse_shard(text):
    m = re.fullmatch(r"(\d+)/(\d+)", text or "")
    if not m or not 1 <= int(m.group(1)) <= int(m.group(2)):
        raise argparse.ArgumentTypeError("expected i/n with 1 <= i <= n, for example 2/4")
    return int(m.group(1)), int(m.group(2))


def seeds_of(first, count, shard):
    seeds = list(range(first, first + count))
    if shard:
        i, n = shard
        seeds = seeds[i - 1::n]
    return seeds


def run_seed(binary, scene, seed, seconds):
    """One whole run; its events as CSV rows, the last row telling whether it completed."""
    cmd = [binary, "--scene", scene, "--headless", "--autoplay", "--progress", "--until-complete",
           "--seed", str(seed), "--seconds", str(seconds), "--log-level", "error"]
    out = subprocess.run(cmd, cwd=ROOT, capture_output=True, text=True)
    rows = []
    end = None
    for line in out.stdout.splitlines():
        m = EVENT.match(line)
        if m:
            rows.append({"seed": seed, "event": m.group(1), "name": m.group(3), "kind": m.group(4) or "",
                         "seconds": float(m.group(2))})
        w = WORLD.match(line)
        if w:
            end = (w.group(1), int(w.group(2)) * 3600 + int(w.group(3)) * 60 + int(w.group(4)))
    if end is None:
        sys.stderr.write("seed %d: no summary (exit %d)\n%s" % (seed, out.returncode, out.stderr[-2000:]))
        end = ("failed", 0)
    rows.append({"seed": seed, "event": "end", "name": end[0], "kind": "", "seconds": float(end[1])})
    return rows


def write_csv(path, rows):
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    with open(path, "w", newline="") as f:
        w = csv.DictWriter(f, FIELDS)
        w.writeheader()
        w.writerows(rows)


def read_csvs(paths):
    rows = []
    for p in paths:
        with open(p, newline="") as f:
            for r in csv.DictReader(f):
                if set(FIELDS) - set(r):
                    sys.exit("%s: not a balance CSV (columns %s)" % (p, ", ".join(FIELDS)))
                r["seed"], r["seconds"] = int(r["seed"]), float(r["seconds"])
                rows.append(r)
    return rows


def percentile(values, q):
    v = sorted(values)
    if not v:
        return float("nan")
    k = (len(v) - 1) * q
    lo, hi = int(k), min(int(k) + 1, len(v) - 1)
    return v[lo] + (v[hi] - v[lo]) * (k - lo)


def minutes(s):
    return "%d:%02d" % (int(s // 3600), int(s % 3600 // 60))


def per_point(rows):
    """{point: (kind, [seconds per seed])}, ordered by median opening time."""
    points = {}
    for r in rows:
        if r["event"] == "point":
            points.setdefault(r["name"], (r["kind"], []))[1].append(r["seconds"])
    return dict(sorted(points.items(), key=lambda kv: statistics.median(kv[1][1])))


def quiet_stretches(rows):
    """Per seed: the longest stretch without an opening and the point that ended it."""
    by_seed = {}
    for r in rows:
        by_seed.setdefault(r["seed"], []).append(r)
    out = {}
    for seed, rs in by_seed.items():
        last, worst = 0.0, (0.0, "-")
        for r in sorted((r for r in rs if r["event"] == "point"), key=lambda r: r["seconds"]):
            if r["seconds"] - last > worst[0]:
                worst = (r["seconds"] - last, r["name"])
            last = r["seconds"]
        end = next((r for r in rs if r["event"] == "end"), None)
        if end and end["name"] != "complete" and end["seconds"] - last > worst[0]:
            worst = (end["seconds"] - last, "(still closed at the end)")
        out[seed] = worst
    return out


def report(rows):
    seeds = sorted({r["seed"] for r in rows})
    ends = {r["seed"]: r for r in rows if r["event"] == "end"}
    done = [e["seconds"] for e in ends.values() if e["name"] == "complete"]
    print("%d seeds, %d complete" % (len(seeds), len(done)), end="")
    if done:
        print(": all open after %s median (p10 %s, p90 %s, slowest %s)" % (
            minutes(statistics.median(done)), minutes(percentile(done, 0.1)), minutes(percentile(done, 0.9)),
            minutes(max(done))))
    else:
        print()
    points = per_point(rows)
    print("\n| point | kind | median | p10 | p90 |\n|---|---|---|---|---|")
    for name, (kind, t) in points.items():
        print("| %s | %s | %s | %s | %s |" % (name, kind, minutes(statistics.median(t)), minutes(percentile(t, 0.1)),
                                            minutes(percentile(t, 0.9))))
    print("\nIslands and dungeons (opened; time to the next one, median):\n\n| area | opened | p10-p90 | until next |"
          "\n|---|---|---|---|")
    areas = [(n, statistics.median(t), t) for n, (k, t) in points.items() if k in AREA_KINDS]
    for i, (name, med, t) in enumerate(areas):
        nxt = areas[i + 1][1] - med if i + 1 < len(areas) else (statistics.median(done) - med if done else 0)
        print("| %s | %s | %s-%s | %d min |" % (name, minutes(med), minutes(percentile(t, 0.1)),
                                              minutes(percentile(t, 0.9)), round(nxt / 60)))
    quiet = quiet_stretches(rows)
    longest = [q[0] for q in quiet.values()]
    print("\nLongest stretch without an opening: median %d min, slowest %d min" % (
        round(statistics.median(longest) / 60), round(max(longest) / 60)))
    enders = {}
    for length, name in quiet.values():
        enders.setdefault(name, []).append(length)
    print("\n| slowest step ends at | seeds | longest |\n|---|---|---|")
    for name, lengths in sorted(enders.items(), key=lambda kv: -max(kv[1])):
        print("| %s | %d | %d min |" % (name, len(lengths), round(max(lengths) / 60)))
    quests = {}
    for r in rows:
        if r["event"] == "quest":
            quests.setdefault(r["name"], []).append(r["seconds"])
    total = max((len(v) for v in quests.values()), default=0)
    print("\n%d main quests seen; the last done after %s median" % (
        len(quests), minutes(max((statistics.median(v) for v in quests.values()), default=0))))
    return total


def ensure_matplotlib():
    try:
        import matplotlib  # noqa: F401
        return True
    except ImportError:
        pass
    sudo = [] if os.geteuid() == 0 else ["sudo"]
    if sudo and not shutil.which("sudo"):
        return False
    env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
    print("installing python3-matplotlib")
    for cmd in (["apt-get", "update", "-qq"], ["apt-get", "install", "-y", "-qq", "python3-matplotlib"]):
        if subprocess.run(sudo + cmd, env=env).returncode != 0:
            return False
    try:
        import matplotlib  # noqa: F401
        return True
    except ImportError:
        return False


def plot(rows, path):
    if not ensure_matplotlib():
        print("no plot: python3-matplotlib is missing and could not be installed")
        return
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    points = per_point(rows)
    names = list(points)
    med = [statistics.median(t) / 3600 for _, t in points.values()]
    lo = [percentile(t, 0.1) / 3600 for _, t in points.values()]
    hi = [percentile(t, 0.9) / 3600 for _, t in points.values()]
    x = range(len(names))
    fig, ax = plt.subplots(figsize=(max(8, len(names) * 0.35), 6))
    ax.fill_between(x, lo, hi, alpha=0.3, label="p10-p90")
    ax.plot(x, med, marker="o", label="median")
    ax.set_xticks(list(x))
    ax.set_xticklabels([n.replace("Point", "") for n in names], rotation=70, ha="right", fontsize=8)
    ax.set_ylabel("game time opened (hours)")
    seeds = len({r["seed"] for r in rows})
    ax.set_title("When each unlock point opens (%d seeds)" % seeds)
    ax.grid(alpha=0.3)
    ax.legend()
    fig.tight_layout()
    fig.savefig(path, dpi=110)
    print("wrote", path)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--seeds", type=int, default=16, help="how many seeds (default 16)")
    ap.add_argument("--first-seed", type=int, default=1)
    ap.add_argument("--shard", type=parse_shard, help="i/n: run only the i-th of n shares of the seeds")
    ap.add_argument("--jobs", type=int, default=max(1, min(os.cpu_count() or 1, 6)),
                    help="runs at once (default: the cores, at most 6)")
    ap.add_argument("--seconds", type=float, default=16 * 3600, help="game seconds a run may take (default 16 h)")
    ap.add_argument("--binary", default=os.path.join(ROOT, "build", "isles"))
    ap.add_argument("--scene", default="1", help="the scene file or build index to play (default 1, the game)")
    ap.add_argument("--out", default=os.path.join(ROOT, "build", "balance"), help="folder for the CSV and the plot")
    ap.add_argument("--merge", nargs="+", metavar="CSV", help="report on these CSVs instead of running")
    a = ap.parse_args()

    os.makedirs(a.out, exist_ok=True)
    if a.merge:
        rows = read_csvs(a.merge)
        write_csv(os.path.join(a.out, "balance.csv"), rows)
        stem = "balance"
    else:
        if not os.path.exists(a.binary):
            sys.exit("%s is missing: build first (bash tools/setup.sh)" % a.binary)
        seeds = seeds_of(a.first_seed, a.seeds, a.shard)
        if not seeds:
            sys.exit("this shard has no seeds")
        stem = "balance-%d-of-%d" % a.shard if a.shard else "balance"
        rows = []
        # The CSV grows as runs end, so a sweep cut short still leaves the seeds it finished.
        with ThreadPoolExecutor(max_workers=a.jobs) as pool:
            for rs in pool.map(lambda s: run_seed(a.binary, a.scene, s, a.seconds), seeds):
                rows += rs
                write_csv(os.path.join(a.out, stem + ".csv"), rows)
    print("wrote", os.path.join(a.out, stem + ".csv"))
    report(rows)
    plot(rows, os.path.join(a.out, stem + ".png"))
    ends = [r for r in rows if r["event"] == "end"]
    return 0 if ends and all(r["name"] == "complete" for r in ends) else 1


if __name__ == "__main__":
    sys.exit(main())
