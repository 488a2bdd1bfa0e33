#!/usr/bin/env bash
# Compares the library's SVG renderer with librsvg on a folder of small
# single-feature documents: both draw each file at the same size on white and
# the share of differing pixels is reported per file (anti-aliased edges are
# tolerated). Files listed in the folder's "expected-to-differ.txt" show an
# intended departure of the renderer and are reported apart. For a file
# <name>.svg with a twin <name>.twin.svg, librsvg draws the twin: text in an
# SVG font is compared against the same glyphs written as paths.
#
# usage: scripts/svg-compare.sh [--update-references] [folder] [size] [threshold%]
# Exit status 1 when a file that is not expected to differ exceeds the
# threshold.
#
# librsvg's pictures of the files that are not expected to differ are kept in
# the folder's "reference/", where CTest compares the renderer with them at
# the same size and threshold (tests/quirelle/svg/compare/CMakeLists.txt), so
# that CI needs no librsvg. --update-references writes them anew.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"

update=
if [ "${1:-}" = "--update-references" ]; then
  update=1
  shift
fi

FOLDER="${1:-$ZEL_SRC/tests/quirelle/svg/fixtures/compare}"
SIZE="${2:-200}"
THRESHOLD="${3:-1.0}"
OUT="${SVG_COMPARE_OUT:-$ZEL_BUILD/svg-compare}"

# librsvg's command-line renderer is needed only here.
if ! command -v rsvg-convert > /dev/null; then
  echo "svg-compare: installing librsvg2-bin"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get install -y --no-install-recommends librsvg2-bin > /dev/null
fi

TOOL="$ZEL_BUILD/tests/quirelle/svg/compare/svg_compare_tool"
if [ ! -x "$TOOL" ]; then
  mkdir -p "$CCACHE_DIR"
  [ -f "$ZEL_BUILD/build.ninja" ] || cmake -S "$ZEL_SRC" -B "$ZEL_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release > /dev/null
  cmake --build "$ZEL_BUILD" --target svg_compare_tool -j "$ZEL_JOBS" > /dev/null
fi

mkdir -p "$OUT"
: > "$OUT/tool.log"
EXPECTED="$FOLDER/expected-to-differ.txt"
expected() { [ -f "$EXPECTED" ] && grep -qx "$1" <(sed 's/[[:space:]]*#.*//' "$EXPECTED"); }

failed=0
count=0
printf '%-36s %9s  %s\n' "file" "differ %" "verdict"
for svg in "$FOLDER"/*.svg; do
  case "$svg" in *.twin.svg) continue ;; esac
  name="$(basename "$svg" .svg)"
  reference="$svg"
  [ -f "$FOLDER/$name.twin.svg" ] && reference="$FOLDER/$name.twin.svg"
  rsvg-convert -w "$SIZE" -h "$SIZE" -b white -o "$OUT/$name.rsvg.png" "$reference"
  share="$(QT_QPA_PLATFORM=offscreen "$TOOL" "$svg" "$OUT/$name.rsvg.png" "$OUT/$name.ours.png" 2>> "$OUT/tool.log")"
  count=$((count + 1))
  if expected "$name"; then
    verdict="expected to differ"
    [ -z "$update" ] || rm -f "$FOLDER/reference/$name.png"
  elif awk -v s="$share" -v t="$THRESHOLD" 'BEGIN { exit !(s <= t) }'; then
    verdict="same"
  else
    verdict="DIFFERS"
    failed=$((failed + 1))
  fi
  printf '%-36s %9s  %s\n' "$name" "$share" "$verdict"
  if [ -n "$update" ] && ! expected "$name"; then
    mkdir -p "$FOLDER/reference"
    cp "$OUT/$name.rsvg.png" "$FOLDER/reference/$name.png"
  fi
done
echo "svg-compare: $count files, $failed differ unexpectedly (threshold $THRESHOLD%, pictures in $OUT)"
[ "$failed" -eq 0 ]
