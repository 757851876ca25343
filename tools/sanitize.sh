#!/usr/bin/env bash
# Sanitizer builds with clang, each in its own build folder, with warnings as errors and without
# the window client or the benchmarks. Any report ends the run with an error.
#
#   bash tools/sanitize.sh asan [SOAK_SECONDS] [FUZZ_SECONDS]
#       build-asan: AddressSanitizer + UndefinedBehaviorSanitizer over everything, also compiled
#       for libFuzzer. Runs the whole test suite, a bot soak of the game scene (600 s of game time
#       by default) and, when there are any, each fuzz target for FUZZ_SECONDS (120 by default).
#   bash tools/sanitize.sh tsan
#       build-tsan: ThreadSanitizer, only the tests that run scenes on two threads.
set -euo pipefail
cd "$(dirname "$0")/.."
mode="${1:-asan}"
jobs="$(nproc)"
CC="${CC:-clang-14}"
CXX="${CXX:-clang++-14}"
common=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER="$CC" -DCMAKE_CXX_COMPILER="$CXX"
        -DISLES_WINDOW=OFF -DISLES_BENCH=OFF -DISLES_WERROR=ON)

section() { echo; echo "== $* ($(date -u +%H:%M:%S))"; }

case "$mode" in
asan)
  dir=build-asan
  soak="${2:-600}"
  fuzz="${3:-120}"
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  section "ASan+UBSan build in $dir"
  cmake -S . -B "$dir" "${common[@]}" -DISLES_SANITIZE=address,undefined -DISLES_FUZZ=ON >/dev/null
  cmake --build "$dir" -j"$jobs"
  section "ASan+UBSan: the whole test suite"
  ctest --test-dir "$dir" --output-on-failure -j"$jobs"
  section "ASan+UBSan: the bot plays the game scene for $soak s"
  "$dir/isles" --scene 1 --headless --autoplay --seconds "$soak"
  shopt -s nullglob
  targets=("$dir"/fuzz_*)
  if [ ${#targets[@]} -gt 0 ] && [ -f tools/fuzz.sh ]; then
    section "ASan+UBSan: ${#targets[@]} fuzz target(s), $fuzz s each"
    bash tools/fuzz.sh "$dir" "$fuzz"
  else
    section "no fuzz targets yet"
  fi
  ;;
tsan)
  dir=build-tsan
  export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"
  section "TSan build in $dir"
  cmake -S . -B "$dir" "${common[@]}" -DISLES_SANITIZE=thread >/dev/null
  # The scene tests (their scene host loads in the background) and whichever folders hold tests
  # named TwoThreads; only those executables are built.
  mapfile -t folders < <({ echo scene; grep -rl 'TwoThreads' tests --include='*.cpp' | cut -d/ -f2; } | sort -u)
  targets=()
  for f in "${folders[@]}"; do targets+=(--target "test_$f"); done
  cmake --build "$dir" -j"$jobs" "${targets[@]}"
  section "TSan: scenes on two threads (${folders[*]})"
  ctest --test-dir "$dir" --output-on-failure -j"$jobs" -R 'TwoThreads|SceneHost'
  ;;
*)
  echo "usage: bash tools/sanitize.sh asan [SOAK_SECONDS] [FUZZ_SECONDS] | tsan" >&2
  exit 2
  ;;
esac
