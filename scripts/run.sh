#!/usr/bin/env bash
# Installs what is missing, builds and starts zel. Arguments go to zel.
# Without a display it runs under Xvfb.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"

bash "$ZEL_SRC/scripts/build.sh"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  exec xvfb-run -a "$ZEL_BUILD/bin/zel" "$@"
fi
exec "$ZEL_BUILD/bin/zel" "$@"
