#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite.
# --sanitize builds into build-asan with AddressSanitizer and UBSan.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"

cmake_args=()
if [ "${1:-}" = "--sanitize" ]; then
  export ZEL_BUILD="$ZEL_SRC/build-asan"
  cmake_args+=(-DZEL_SANITIZE=ON)
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
fi

start=$(date +%s)
bash "$ZEL_SRC/scripts/build.sh" "${cmake_args[@]}"
built=$(date +%s)

export QT_QPA_PLATFORM=offscreen
status=0
ctest --test-dir "$ZEL_BUILD" --output-on-failure -j "$ZEL_JOBS" || status=$?
done_at=$(date +%s)

echo "build time: $((built - start)) s, test time: $((done_at - built)) s"
command -v ccache >/dev/null && ccache -s | grep -iE 'hits|misses' | head -3 || true
exit $status
