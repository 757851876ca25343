#!/usr/bin/env bash
# Sanitizer builds with clang, each in its own build folder, with warnings as errors and without
# the window client or the benchmarks. Any report ends the run with an error.
#
#   bash tools/sanitize.sh asan [SOAK_SECONDS] [FUZZ_SECONDS]
#       build-asan: AddressSanitizer + UndefinedBehaviorSanitizer over everything, also compiled
#       for libFuzzer. Runs the whole test suite, a bot soak of the game scene (600 s of game time
#       by default) and, when there are any, every fuzz target for FUZZ_SECONDS (120 by default).
#       The fuzz targets run at the same time, a core each; the soak runs beside them when a core
#       is left over, before them otherwise.
#   bash tools/sanitize.sh tsan
#       build-tsan: ThreadSanitizer over the test files that start a second thread or load scenes
#       in the background; only those files are compiled into the test executables.
# Both build with line tables only (enough for the reports' file:line) and with ccache when CI
# asks for it (ISLES_CCACHE=1).
set -euo pipefail
cd "$(dirname "$0")/.."
mode="${1:-asan}"
jobs="$(nproc)"
CC="${CC:-clang-14}"
CXX="${CXX:-clang++-14}"
common=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER="$CC" -DCMAKE_CXX_COMPILER="$CXX"
        -DISLES_WINDOW=OFF -DISLES_BENCH=OFF -DISLES_WERROR=ON -DISLES_DEBUG_INFO=lines)
if [ "${ISLES_CCACHE:-0}" = 1 ]; then common+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi

section() {  # under CI also noted in $ISLES_CI_TIMES, for .ci/run's summary
  echo
  echo "== $* ($(date -u +%H:%M:%S))"
  if [ -n "${ISLES_CI_TIMES:-}" ]; then echo "$(date +%s) $*" >>"$ISLES_CI_TIMES"; fi
}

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
  shopt -s nullglob
  fuzz_targets=("$dir"/fuzz_*)
  soak_cmd=("$dir/isles" --scene 1 --headless --autoplay --seconds "$soak")
  if [ ${#fuzz_targets[@]} -eq 0 ] || [ ! -f tools/fuzz.sh ]; then
    section "ASan+UBSan: the bot plays the game scene for $soak s (no fuzz targets yet)"
    "${soak_cmd[@]}"
  elif [ "$jobs" -gt ${#fuzz_targets[@]} ]; then
    section "ASan+UBSan: the bot plays the game scene for $soak s, beside ${#fuzz_targets[@]} fuzz target(s), $fuzz s each"
    "${soak_cmd[@]}" >"$dir/soak.log" 2>&1 &
    soak_pid=$!
    fuzz_status=0
    bash tools/fuzz.sh --parallel "$dir" "$fuzz" || fuzz_status=$?
    soak_status=0
    wait "$soak_pid" || soak_status=$?
    section "ASan+UBSan: the soak's summary (exit status $soak_status)"
    cat "$dir/soak.log"
    [ "$soak_status" -eq 0 ] && [ "$fuzz_status" -eq 0 ]
  else
    section "ASan+UBSan: the bot plays the game scene for $soak s"
    "${soak_cmd[@]}"
    section "ASan+UBSan: ${#fuzz_targets[@]} fuzz target(s), $fuzz s each, at the same time"
    bash tools/fuzz.sh --parallel "$dir" "$fuzz"
  fi
  ;;
tsan)
  dir=build-tsan
  export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"
  # The files whose tests start a thread, run scenes on two threads, load in the background
  # through the scene host (the host's own tests and the title-to-game flow), or move and read
  # transforms while navigation tiles are built on its worker.
  mapfile -t files < <(grep -rlE 'std::thread|TwoThreads|^TEST(_F)?\((SceneHost|SceneFlow|NavigationRebuild),' tests \
                         --include='*.cpp' | sed 's|^tests/||' | sort)
  folders=()
  for f in "${files[@]}"; do folders+=("${f%%/*}"); done
  mapfile -t folders < <(printf '%s\n' "${folders[@]}" | sort -u)
  section "TSan build in $dir: ${files[*]}"
  list="$(IFS=';'; echo "${files[*]}")"
  cmake -S . -B "$dir" "${common[@]}" -DISLES_SANITIZE=thread -DISLES_TEST_FILES="$list" >/dev/null
  cmake --build "$dir" -j"$jobs" "${folders[@]/#/--target=test_}"
  section "TSan: the tests of those files"
  ctest --test-dir "$dir" --output-on-failure -j"$jobs" -E '^Layering[.]'
  ;;
*)
  echo "usage: bash tools/sanitize.sh asan [SOAK_SECONDS] [FUZZ_SECONDS] | tsan" >&2
  exit 2
  ;;
esac
