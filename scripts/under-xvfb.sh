#!/usr/bin/env bash
# Runs a command under its own X server and session bus, both ending with it.
# With ORVEX_USE_DISPLAY=1 and a DISPLAY set, runs on that display instead.
set -euo pipefail
if [[ ${ORVEX_USE_DISPLAY:-} == 1 && -n ${DISPLAY:-} ]]; then
    exec dbus-run-session -- "$@"
fi
exec xvfb-run -a -s "-screen 0 1280x800x24 -nolisten tcp" dbus-run-session -- "$@"
