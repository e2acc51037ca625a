#!/usr/bin/env bash
# Runs a test program on a virtual X desktop of its own with a window manager
# (openbox), for what only a desktop shows: which window is in front of which,
# minimising, moves by the window manager.
#   on_desktop.sh PROGRAM [ARGS...]
set -uo pipefail
for tool in Xvfb openbox; do
  command -v "$tool" >/dev/null || { echo "on_desktop.sh: $tool is not installed (scripts/oravik.sh installs it)" >&2; exit 1; }
done
work=$(mktemp -d)
xvfb='' wm=''
finish() {
  [ -n "$wm" ] && kill "$wm" 2>/dev/null && wait "$wm" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap finish EXIT
# The server takes a free display itself and writes its number once it accepts
# clients, so that test programs started side by side never meet.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 400); do [ -s "$work/display" ] && break; sleep 0.05; done
if [ ! -s "$work/display" ]; then
  echo "on_desktop.sh: the X server did not start:" >&2; cat "$work/xvfb.log" >&2; exit 1
fi
export DISPLAY=":$(head -n 1 "$work/display")" QT_QPA_PLATFORM=xcb
# openbox runs the start-up command once it manages the screen.
openbox --startup "touch $work/managing" >"$work/openbox.log" 2>&1 &
wm=$!
for _ in $(seq 400); do [ -e "$work/managing" ] && break; sleep 0.05; done
if [ ! -e "$work/managing" ]; then
  echo "on_desktop.sh: the window manager did not start:" >&2; cat "$work/openbox.log" >&2; exit 1
fi
"$@"
