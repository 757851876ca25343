#!/usr/bin/env bash
# Runs the whole benchmark suite and the matched stress world against the peer engine (Godot 3.2,
# headless, on the peer project of ../shared/peers/godot3-stress), and prints every figure beside
# its goal. Exits 1 when a goal is missed, 2 when something could not run.
#
#   bash tools/bench.sh                 # everything
#   ISLES_BENCH_REPS=1 bash tools/bench.sh
#   ISLES_BENCH_ONLY=stress bash tools/bench.sh    # only the peer comparison (or: suite)
#
# The peer project is looked for in ISLES_PEER_DIR, ../shared/peers/godot3-stress and
# /work/shared/peers/godot3-stress. godot3-server is installed from Debian when missing.
# Runs are strictly one after another; the comparison interleaves the engines and the node
# counts (and swaps which engine goes first every repetition), so drift on a shared machine hits
# both alike.
set -uo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"
build_dir="${ISLES_BUILD_DIR:-build}"
reps="${ISLES_BENCH_REPS:-3}"
only="${ISLES_BENCH_ONLY:-}"
nodes_list=(300 1000 10000 30000)
stress_fixed=(enemies=50 hubs=20 tweens=200 finders=1 frames=600 seed=1)

bash tools/setup.sh >/dev/null || { echo "bench: the build failed" >&2; exit 2; }
log_dir="$(mktemp -d)"
trap 'rm -rf "$log_dir"' EXIT
missed=0
broken=0

# ---- The suite: every benchmark binary, its goal and ratio lines ----
if [ "$only" != "stress" ]; then
  for b in "$build_dir"/bench_*; do
    [ -x "$b" ] || continue
    name="$(basename "$b")"
    [ "$name" = bench_stress_bench ] && continue
    echo "== $name"
    (cd "$log_dir" && "$root/$b" --benchmark_color=false) > "$log_dir/$name.log" 2>&1
    rc=$?
    grep -E "^GOAL|goal" "$log_dir/$name.log"
    if grep -q "MISS" "$log_dir/$name.log"; then missed=1; fi
    if [ $rc -ne 0 ] && ! grep -q "MISS" "$log_dir/$name.log"; then
      echo "bench: $name failed (exit $rc)"; tail -5 "$log_dir/$name.log"; broken=1
    fi
  done
fi

# ---- The peer comparison ----
if [ "$only" != "suite" ]; then
  peer="${ISLES_PEER_DIR:-}"
  for d in "$peer" "$root/../shared/peers/godot3-stress" /work/shared/peers/godot3-stress; do
    if [ -n "$d" ] && [ -f "$d/project.godot" ]; then peer="$d"; break; fi
  done
  if [ ! -f "$peer/project.godot" ]; then
    echo "bench: the peer project (godot3-stress) was not found; set ISLES_PEER_DIR" >&2
    exit 2
  fi
  if ! command -v godot3-server >/dev/null; then
    bash tools/install-missing.sh godot3-server || exit 2
  fi
  results="$log_dir/stress.jsonl"
  for ((rep = 0; rep < reps; rep++)); do
    for n in "${nodes_list[@]}"; do
      args=(nodes="$n" "${stress_fixed[@]}")
      order=(peer ours)
      [ $((rep % 2)) -eq 1 ] && order=(ours peer)
      for who in "${order[@]}"; do
        if [ "$who" = peer ]; then
          line="$(LANG=en_US.UTF-8 godot3-server --path "$peer" --fixed-fps 60 -- "${args[@]}" 2>/dev/null | grep '^{' | tail -1)"
        else
          line="$("$build_dir/bench_stress_bench" "${args[@]}" | grep '^{' | tail -1)"
        fi
        if [ -z "$line" ]; then echo "bench: the $who stress run failed (nodes=$n)" >&2; broken=1; continue; fi
        echo "{\"who\": \"$who\", \"nodes\": $n, \"rep\": $rep, \"r\": $line}" >> "$results"
        echo "rep $rep nodes $n $who: $(echo "$line" | python3 -c 'import json,sys; print(json.load(sys.stdin)["frame_ms_median"], "ms per frame")')"
      done
    done
  done
  python3 - "$results" <<'PY' || missed=1
import json, statistics, sys
rows = [json.loads(l) for l in open(sys.argv[1])]
def med(who, n, key="frame_ms_median"):
    v = [r["r"][key] for r in rows if r["who"] == who and r["nodes"] == n]
    return statistics.median(v) if v else None
nodes = sorted({r["nodes"] for r in rows})
print()
print("matched stress world, fixed 60 fps, one step per frame; peer: Godot 3.2 with Bullet, debug-enabled GDScript")
print("| nodes | peer frame ms med | ours frame ms med | ours p99 ms | ratio (peer/ours) | goal | |")
print("|---|---|---|---|---|---|---|")
ok = True
for n in nodes:
    p, o = med("peer", n), med("ours", n)
    if p is None or o is None:
        ok = False
        continue
    ratio = p / o if o > 0 else float("inf")
    good = ratio >= 20
    ok &= good
    print("| %d | %.3f | %.4f | %.4f | %.1fx | >= 20x | %s |" % (n, p, o, med("ours", n, "frame_ms_p99"), ratio, "ok" if good else "MISS"))
lo, hi = min(nodes), max(nodes)
if med("ours", lo) is not None and med("ours", hi) is not None and hi > lo:
    per = (med("ours", hi) - med("ours", lo)) * 1e6 / (hi - lo)
    good = per <= 30
    ok &= good
    print("GOAL ours per added node per frame (%d -> %d)   %.1f ns  (goal <= 30)  %s" % (lo, hi, per, "ok" if good else "MISS"))
print()
print("work counts in the measured frames (peer / ours):")
print("| nodes | scans | candidates | rays | enemy move-frames | anim samples |")
print("|---|---|---|---|---|---|")
for n in nodes:
    def c(who):
        r = next((r["r"]["counts"] for r in rows if r["who"] == who and r["nodes"] == n), None)
        return r or {}
    p, o = c("peer"), c("ours")
    keys = ["scans", "candidates", "rays", "enemy_move_frames", "anim_samples"]
    print("| %d | %s |" % (n, " | ".join("%s / %s" % (p.get(k), o.get(k)) for k in keys)))
sys.exit(0 if ok else 1)
PY
fi

if [ $broken -ne 0 ]; then exit 2; fi
if [ $missed -ne 0 ]; then echo; echo "bench: at least one goal was missed"; exit 1; fi
echo; echo "bench: every goal met"
