#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite.
# --sanitize builds into build-asan with AddressSanitizer and UBSan; the
# reports of every process (test programs and the programs they start) go to
# build-asan/sanitizer/ and any report fails the run.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"

cmake_args=()
sanitize=
if [ "${1:-}" = "--sanitize" ]; then
  sanitize=1
  export ZEL_BUILD="$ZEL_SRC/build-asan"
  cmake_args+=(-DZEL_SANITIZE=ON)
  reports="$ZEL_BUILD/sanitizer"
  # Qt is built without frame pointers: full stacks let the suppressions name
  # the library that made an allocation.
  export ASAN_OPTIONS="detect_leaks=1:fast_unwind_on_malloc=0:abort_on_error=1:log_path=$reports/asan:log_exe_name=1"
  # UBSan writes on standard error: the test's output, or for a program that a
  # test starts, a file that the test keeps in the same folder.
  export_sanitizer_options
  export ZEL_SANITIZER_REPORTS="$reports"
fi

start=$(date +%s)
# The benchmarks are compiled, and run once at their smallest size by CTest
# (label "bench"), so that they cannot rot.
bash "$ZEL_SRC/scripts/build.sh" -DZEL_BUILD_BENCH=ON "${cmake_args[@]}"
built=$(date +%s)

if [ -n "$sanitize" ]; then
  rm -rf "$reports"
  mkdir -p "$reports"
fi
export QT_QPA_PLATFORM=offscreen
status=0
# Most of the suite's time is waiting (runtime answers, timers, servers):
# its longest classes use a twentieth of their time on the processor. Three
# tests per core keep the cores busy while they wait. The sanitized build's
# classes need several times the processor, and three a core left their own
# waits short (docs/build.md): one a core.
jobs=$((ZEL_JOBS * 3))
[ -z "$sanitize" ] || jobs=$ZEL_JOBS
ctest --test-dir "$ZEL_BUILD" --output-on-failure -j "$jobs" || status=$?
done_at=$(date +%s)

if [ -n "$sanitize" ] && [ -n "$(ls -A "$reports")" ]; then
  for f in "$reports"/*; do
    echo "=== sanitizer report $(basename "$f")"
    cat "$f"
  done
  status=1
fi

# A skip passes in CTest: list what the run did not run (QtTest's "SKIP"
# lines of every test's output, a benchmark's "<program> skipped: needs"),
# so that a green run shows it.
report_skipped() {
  local log="$ZEL_BUILD/Testing/Temporary/LastTest.log"
  [ -f "$log" ] || return 0
  local skipped
  skipped=$(grep -E '^SKIP +: | skipped: needs ' "$log" | sed -E 's/^SKIP +: //' | sort -u || true)
  if [ -n "$skipped" ]; then
    echo "=== skipped tests ($(printf '%s\n' "$skipped" | wc -l)):"
    printf '%s\n' "$skipped"
  else
    echo "=== no test skipped"
  fi
}
report_skipped

echo "build time: $((built - start)) s, test time: $((done_at - built)) s"
command -v ccache >/dev/null && ccache -s | grep -iE 'hits|misses' | head -3 || true
exit $status
