#!/usr/bin/env bash
# Installs the compiler and runtime the fuzz targets need (clang with libFuzzer
# and the sanitizers, llvm-symbolizer for readable reports). Not part of the
# normal set-up: only scripts/fuzz.sh calls it.
set -euo pipefail
exec bash "$(dirname "${BASH_SOURCE[0]}")/install-deps.sh" clang-14 libclang-rt-14-dev llvm-14
