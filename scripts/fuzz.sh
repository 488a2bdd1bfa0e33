#!/usr/bin/env bash
# Builds the fuzz targets with clang, libFuzzer, ASan and UBSan into build-fuzz
# (or $ZEL_FUZZ_BUILD) and runs them side by side, each for the given time.
#
#   scripts/fuzz.sh [--time SECONDS] [--jobs N] [--keep-going] [target...]
#
# Without targets every tests/fuzz/fuzz_<target>.cpp runs. New inputs land in
# build-fuzz/corpus/<target>; at the end those that add edges are merged
# into tests/fuzz/<target>/, the corpus that CI replays, and the run's finds
# are kept by committing them there (docs/build.md). A fault's input is
# kept as build-fuzz/artifacts/<target>/crash-* (or leak-, timeout-, oom-).
# A target stops at its first fault, unless --keep-going runs it in
# libFuzzer's fork mode: each fault is kept and the run goes on to its time.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"

seconds=180
jobs=$ZEL_JOBS
keep_going=()
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --time) seconds="$2"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    --keep-going) keep_going=(-fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1); shift ;;
    -*) echo "fuzz.sh: unknown option $1" >&2; exit 2 ;;
    *) targets+=("$1"); shift ;;
  esac
done
if [ ${#targets[@]} -eq 0 ]; then
  for f in "$ZEL_SRC"/tests/fuzz/fuzz_*.cpp; do
    t=$(basename "$f" .cpp); targets+=("${t#fuzz_}")
  done
fi

bash "$ZEL_SRC/scripts/install-deps.sh"
bash "$ZEL_SRC/scripts/install-fuzz-deps.sh"
FUZZ_BUILD="${ZEL_FUZZ_BUILD:-$ZEL_SRC/build-fuzz}"
mkdir -p "$CCACHE_DIR"
CC=clang CXX=clang++ cmake -S "$ZEL_SRC" -B "$FUZZ_BUILD" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEL_FUZZ=ON >/dev/null
cmake --build "$FUZZ_BUILD" -j "$ZEL_JOBS" --target "${targets[@]/#/fuzz_}"

export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1"
export_sanitizer_options
export QT_QPA_PLATFORM=offscreen

# The longest input a target is given. SVG pages need room for nesting:
# a thousand levels of groups alone take some kilobytes, a hundred thousand
# (the report stream's 1 KB compressed page) 700 KB.
max_len_of() {
  case "$1" in
    svg) echo 1048576 ;;
    *) echo 65536 ;;
  esac
}

run_one() {
  local t=$1 work="$FUZZ_BUILD/corpus/$1" art="$FUZZ_BUILD/artifacts/$1/"
  local seeds="$ZEL_SRC/tests/fuzz/$t" log="$FUZZ_BUILD/logs/$t.log"
  rm -rf "$art"; mkdir -p "$work" "$art" "$seeds" "$(dirname "$log")"
  local dict=()
  [ -f "$ZEL_SRC/tests/fuzz/common/$t.dict" ] && dict=(-dict="$ZEL_SRC/tests/fuzz/common/$t.dict")
  "$FUZZ_BUILD/tests/fuzz/fuzz_$t" "$work" "$seeds" "${dict[@]}" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -max_len="$(max_len_of "$t")" \
    -artifact_prefix="$art" -print_final_stats=1 "${keep_going[@]}" >"$log" 2>&1 || true
  # Only new edges earn a place in the corpus CI replays: hit counts would
  # let it grow by the hundreds and its loading take a run's first minute.
  "$FUZZ_BUILD/tests/fuzz/fuzz_$t" -merge=1 -use_counters=0 -max_len="$(max_len_of "$t")" \
    "$seeds" "$work" >>"$log.merge" 2>&1 || true
}

declare -A before
for t in "${targets[@]}"; do
  before[$t]=$(find "$ZEL_SRC/tests/fuzz/$t" -type f 2>/dev/null | wc -l)
done
pids=()
for t in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do sleep 1; done
  run_one "$t" & pids+=($!)
done
wait "${pids[@]}" || true

status=0
printf '%-18s %14s %8s %8s %6s  %s\n' target executions seconds corpus added faults
for t in "${targets[@]}"; do
  log="$FUZZ_BUILD/logs/$t.log"
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || true)
  # Fork mode prints no final statistics: its last progress line counts.
  [ -n "$execs" ] || execs=$(grep -o '^#[0-9]*' "$log" | tail -n 1 | tr -d '#' || true)
  secs=$(grep -o 'Done [0-9]* runs in [0-9]* second' "$log" | awk '{print $5}' || true)
  corpus=$(find "$ZEL_SRC/tests/fuzz/$t" -type f | wc -l)
  faults=$(find "$FUZZ_BUILD/artifacts/$t" -type f | wc -l)
  printf '%-18s %14s %8s %8s %6s  %s\n' "$t" "${execs:-?}" "${secs:-?}" "$corpus" "$((corpus - before[$t]))" "$faults"
  if [ "$faults" -gt 0 ] || grep -q 'ERROR: \(AddressSanitizer\|LeakSanitizer\|libFuzzer\)\|runtime error:' "$log"; then
    echo "  fault: see $log and $FUZZ_BUILD/artifacts/$t/" ; status=1
  fi
done
if [ -n "$(git -C "$ZEL_SRC" status --porcelain -- tests/fuzz)" ]; then
  echo "New inputs in tests/fuzz/: commit them to keep what this run found (docs/build.md, Tests)."
fi
exit $status
