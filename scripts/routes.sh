#!/usr/bin/env bash
# Plays N generated routes from a seed (tests/view/routes.h), each answered
# at once and at the world's other paces, in parallel processes that each
# take a range of seeds, and writes a report: every difference with its
# seed, pace and the route shrunk to one row of a routes table.
#
#   scripts/routes.sh [-n ROUTES] [-s FIRST_SEED] [-j PROCESSES] [-w WORLD] [-o REPORT] [-t SECONDS] [-x]
#
# Defaults: 200 routes from seed 1000, twice as many processes as cores
# (a play mostly waits for its runtime), the fields world (or "tables"), the report in
# $ZEL_BUILD/routes-report.txt, no time limit. The test program must be built
# (cmake --build build --target tst_fields). A process that a hang left
# with a session still open stops; the run goes on from the next seed in
# a new one. With -t the run stops after that many seconds (the route each
# process was playing is left out) and reports the routes played. With -x
# each process plays on a private X display of its own with a window
# manager, the gestures made as real X input (Xvfb, openbox and xdotool).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"

routes=200
first=1000
jobs=$(( $(nproc) * 2 ))
world=fields
report="$ZEL_BUILD/routes-report.txt"
limit=0
function=routes
display=
while getopts "n:s:j:w:o:t:x" opt; do
  case $opt in
    n) routes=$OPTARG ;;
    s) first=$OPTARG ;;
    j) jobs=$OPTARG ;;
    w) world=$OPTARG ;;
    o) report=$OPTARG ;;
    t) limit=$OPTARG ;;
    x) function=routesOnX; display="on the private X display" ;;
    *) sed -n 2,19p "$0"; exit 2 ;;
  esac
done

# Each world: its test program and the class that plays a range of seeds.
case $world in
  fields) program="$ZEL_BUILD/tests/view/fields/tst_fields"; class=TestFieldRoutesRun ;;
  tables) program="$ZEL_BUILD/tests/view/tables/tst_tables"; class=TestTableRoutesRun ;;
  *) echo "no world named $world" >&2; exit 2 ;;
esac
[ -x "$program" ] || { echo "$program is not built" >&2; exit 2; }

started=$(date +%s)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Plays seeds [from, to) into its own part of the report, starting a new
# process after one that stopped before its last seed.
play_range() {
  local from=$1 to=$2 part=$3 next=$1 last left
  : > "$part"
  while [ "$next" -lt "$to" ]; do
    left=0
    if [ "$limit" -gt 0 ]; then
      left=$(( started + limit - $(date +%s) ))
      [ "$left" -le 0 ] && break
    fi
    ZEL_ROUTES_FIRST=$next ZEL_ROUTES_COUNT=$(( to - next )) ZEL_ROUTES_REPORT=$part \
      QT_QPA_PLATFORM=offscreen QTEST_FUNCTION_TIMEOUT=3600000 \
      timeout "$left" "$program" -only "$class" -silent "$function" > "$part-log" 2>&1 || true
    [ "$limit" -gt 0 ] && [ $(( started + limit )) -le "$(date +%s)" ] && break
    last=$(grep -o '^route [0-9]*' "$part" | tail -n 1 | cut -d' ' -f2)
    if [ -z "$last" ] || [ "$last" -lt "$next" ]; then
      # Not even one route came out: say where, and go past that seed.
      echo "seed $next | the process ended before the route was judged | $(tail -n 3 "$part-log" | tr '\n' ' ')" >> "$part"
      last=$next
    fi
    next=$(( last + 1 ))
  done
}

per=$(( (routes + jobs - 1) / jobs ))
for (( j = 0; j < jobs; j++ )); do
  from=$(( first + j * per ))
  to=$(( from + per ))
  [ "$to" -gt $(( first + routes )) ] && to=$(( first + routes ))
  [ "$from" -ge "$to" ] && break
  play_range "$from" "$to" "$work/part$j.txt" &
done
wait

{
  played=$(cat "$work"/part*.txt | grep -c '^route ' || true)
  differing=$(cat "$work"/part*.txt | grep -c '^route .* | differs' || true)
  echo "# $world world${display:+ $display}: $played routes from seed $first, $differing differ; $(( $(date +%s) - started )) s with $jobs processes"
  echo "# seed | pace | the shrunk route played again | what differed | the route drawn | the shrunk route as a row"
  grep -h "^route .* | unplayable" "$work"/part*.txt || true
  cat "$work"/part*.txt | grep -v "^route " | sort -n -k2 || true
} > "$report"
head -n 1 "$report"
echo "report: $report"
