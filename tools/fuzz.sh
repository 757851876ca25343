#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (address and undefined-behaviour sanitizers) and runs
# each for as long as asked:
#
#   bash tools/fuzz.sh [--seconds N] [--jobs J] [--parallel] [BUILD_DIR] [SECONDS] [TARGET ...]
#
# TARGET is a file name of fuzz/ without .cpp (scene, input_script); all of them by default, one
# after the other, 60 seconds each. --parallel runs the targets at the same time, a core each, so
# they take the wall-clock time of one (the logs, BUILD_DIR/fuzz-logs/TARGET.log, are printed when
# all have ended). BUILD_DIR (default build-fuzz/, or $ISLES_FUZZ_BUILD_DIR)
# is configured here when it does not exist; a build dir configured elsewhere with
# -DISLES_FUZZ=ON (CI's sanitizer build) is only brought up to date. Each target keeps its
# corpus in BUILD_DIR/corpus/TARGET, seeded from the shipped scenes or scripts and the bad-input
# fixtures, and writes what crashes to BUILD_DIR/findings/TARGET/. libFuzzer's last lines give
# the executions and the time of each run. Exit status 1 when a run found something: a finding
# becomes a case of tests/e2e/BadInputTest.cpp with its file in tests/fixtures/bad/.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=60
jobs=1
parallel_targets=0
targets=()
build_dir="${ISLES_FUZZ_BUILD_DIR:-build-fuzz}"
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds="$2"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    --parallel) parallel_targets=1; shift ;;
    -*) echo "usage: bash tools/fuzz.sh [--seconds N] [--jobs J] [--parallel] [BUILD_DIR] [SECONDS] [TARGET ...]" >&2; exit 2 ;;
    *)
      if [[ "$1" =~ ^[0-9]+$ ]]; then seconds="$1"
      elif [ -f "fuzz/$1.cpp" ]; then targets+=("$1")
      else build_dir="$1"
      fi
      shift ;;
  esac
done
if [ ${#targets[@]} -eq 0 ]; then
  for f in fuzz/*.cpp; do targets+=("$(basename "$f" .cpp)"); done
fi

bash tools/install-missing.sh clang libclang-rt-14-dev

if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  flags="-fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=all -fno-omit-frame-pointer"
  cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DISLES_FUZZ=ON -DISLES_WINDOW=OFF -DISLES_BENCH=OFF -DCMAKE_CXX_FLAGS="$flags"
fi
cmake --build "$build_dir" -j"${ISLES_JOBS:-$(nproc)}" --target "${targets[@]/#/fuzz_}"

# Seeds: every shipped file of the target's kind, and the hand-made bad inputs. Input scripts
# are the files whose document starts with their "events".
seed_files() {
  local kind
  for f in Assets/Scenes/*.json tests/fixtures/*.json tests/fixtures/*/*.json; do
    [ -f "$f" ] || continue
    case "$(basename "$f")" in *List.json) continue ;; esac
    if head -c 100 "$f" | tr -d ' \t\r\n' | grep -q '^{"events"'; then kind=input_script; else kind=scene; fi
    if [ "$kind" = "$1" ]; then echo "$f"; fi
  done
  return 0
}

# One target's run; its exit status is 1 when it found something.
run_target() {
  local t="$1" corpus="$build_dir/corpus/$1" findings="$build_dir/findings/$1" exe
  mkdir -p "$corpus" "$findings"
  # Seeds are named after their path: two folders may ship files of the same name.
  seed_files "$t" | while read -r f; do cp "$f" "$corpus/seed-${f//\//-}"; done
  echo "== fuzz_$t for ${seconds}s (corpus $corpus, findings $findings) ($(date -u +%H:%M:%S))"
  local workers=()
  [ "$jobs" -le 1 ] || workers=(-jobs="$jobs" -workers="$jobs")
  exe=$(find "$build_dir" -maxdepth 2 -type f -name "fuzz_$t" | head -n 1)
  if ! "$exe" -max_total_time="$seconds" -timeout=60 -rss_limit_mb=4096 \
      "${workers[@]}" -print_final_stats=1 -artifact_prefix="$findings/" "$corpus"; then
    echo "fuzz_$t: finding(s) in $findings" >&2
    return 1
  fi
}

status=0
if [ "$parallel_targets" = 1 ]; then
  declare -A pids
  mkdir -p "$build_dir/fuzz-logs"
  for t in "${targets[@]}"; do
    run_target "$t" >"$build_dir/fuzz-logs/$t.log" 2>&1 &
    pids[$t]=$!
  done
  for t in "${targets[@]}"; do
    wait "${pids[$t]}" || status=1
    cat "$build_dir/fuzz-logs/$t.log"
  done
else
  for t in "${targets[@]}"; do run_target "$t" || status=1; done
fi
exit $status
