#!/usr/bin/env bash
# Installs what is missing, builds the programs (zel and tessaly, not the
# tests) and starts zel. Arguments go to zel.
# Without arguments it replays the bundled sample (samples/customers.log)
# and keeps running until Ctrl+C. Without a display it runs under Xvfb; the
# sample's window is then saved as build/sample-window.png.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"

bash "$ZEL_SRC/scripts/build.sh" --programs
zel="$ZEL_BUILD/bin/zel"
has_display() { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ] || [ -n "${QT_QPA_PLATFORM:-}" ]; }

if [ $# -gt 0 ]; then
  if ! has_display; then
    exec xvfb-run -a "$zel" "$@"
  fi
  exec "$zel" "$@"
fi

sample=(-n -l "$ZEL_SRC/samples/customers.log" -t 400)
echo "Replaying samples/customers.log; zel keeps running afterwards: end it with Ctrl+C."
if has_display; then
  exec "$zel" "${sample[@]}"
fi

# No display: a private X server (it picks a free display number and writes
# it to the file), zel on it, and a picture of the window once it shows.
picture="$ZEL_BUILD/sample-window.png"
scratch=$(mktemp -d)
xvfb_pid=
zel_pid=
finish() {
  trap - INT TERM EXIT
  [ -n "$zel_pid" ] && kill -TERM "$zel_pid" 2>/dev/null && wait "$zel_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null || true
  rm -rf "$scratch"
}
trap finish EXIT
trap 'exit 0' INT TERM

# The server has a session of its own, so that Ctrl+C reaches zel, which then
# ends while its display still exists.
setsid Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$scratch/display" 2>"$scratch/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$scratch/display" ] && break
  sleep 0.1
done
if [ ! -s "$scratch/display" ]; then
  echo "ERROR: Xvfb did not start" >&2
  cat "$scratch/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$(head -n1 "$scratch/display")"

# Nobody sees a message box on this display: each is answered "Yes" (the
# question before ending, too) and reported on standard error.
ZEL_MESSAGEBOX_ANSWER=Yes "$zel" "${sample[@]}" &
zel_pid=$!
window=
for _ in $(seq 300); do
  window=$(xdotool search --onlyvisible --name '^Customers$' 2>/dev/null | head -n1 || true)
  [ -n "$window" ] && break
  kill -0 "$zel_pid" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$window" ]; then
  echo "ERROR: the sample's window did not show" >&2
  exit 1
fi
# The message comes one replay step (400 ms) after the window.
sleep 1
if import -window "$window" "$picture"; then
  echo "INFO: the sample's window is in $picture"
else
  echo "ERROR: could not save the sample's window" >&2
fi
wait "$zel_pid"
