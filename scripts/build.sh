#!/usr/bin/env bash
# Installs what is missing, configures and builds zel, quirelle and tessaly.
# --programs builds only the two programs and their libraries (no tests), as
# scripts/run.sh needs them. Other arguments go to CMake's configure step
# (for example -DZEL_SANITIZE=ON).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"

targets=()
if [ "${1:-}" = "--programs" ]; then
  shift
  targets=(--target zel zel_web tessaly)
fi

bash "$ZEL_SRC/scripts/install-deps.sh"
mkdir -p "$CCACHE_DIR"
cmake -S "$ZEL_SRC" -B "$ZEL_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@"
cmake --build "$ZEL_BUILD" -j "$ZEL_JOBS" "${targets[@]}"
