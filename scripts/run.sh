#!/usr/bin/env bash
# Starts the built desktop program; under Xvfb when there is no display.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bin=$here/build/bin/kestravane-orvex-desktop
if [[ -n ${DISPLAY:-}${WAYLAND_DISPLAY:-} ]]; then
    exec "$bin"
fi
num=99
while [[ -e /tmp/.X11-unix/X$num || -e /tmp/.X$num-lock ]]; do num=$((num + 1)); done
# The X server only admits clients holding its authority file, so keep it where a screenshot
# command can name it.
auth=${XDG_RUNTIME_DIR:-/tmp}/orvex-xvfb-$num.auth
echo "No display: starting Orvex Desktop under Xvfb on :$num."
echo "Take a screenshot with:  DISPLAY=:$num XAUTHORITY=$auth import -window root shot.png"
echo "Stop with Ctrl+C."
exec xvfb-run -n "$num" -f "$auth" -s "-screen 0 1280x800x24 -nolisten tcp" dbus-run-session -- "$bin"
