#!/usr/bin/env bash
# Runs a test program on a screen of its own: a virtual X server and a window
# manager, which deliver window activation and focus as a user's screen does.
# Usage: onscreen.sh PROGRAM [ARGS...]
set -uo pipefail
for tool in Xvfb openbox xdotool xprop; do
  if ! command -v "$tool" >/dev/null; then
    echo "FAIL!  : $tool is missing (bash tools/deps.sh installs it)" >&2
    exit 1
  fi
done
dir=$(mktemp -d)
xvfb=""; wm=""
finish() {
  [ -n "$wm" ] && kill "$wm" 2>/dev/null && wait "$wm" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$dir"
}
trap finish EXIT
# The server picks a free display and writes its number once it takes clients.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$dir/display" 2>"$dir/xvfb.log" &
xvfb=$!
for _ in $(seq 600); do
  grep -q '^[0-9]' "$dir/display" 2>/dev/null && break
  kill -0 "$xvfb" 2>/dev/null || break
  sleep 0.05
done
if ! grep -q '^[0-9]' "$dir/display" 2>/dev/null; then
  echo "FAIL!  : the X server did not start" >&2
  cat "$dir/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$(head -n1 "$dir/display")"
HOME="$dir" openbox --sm-disable >"$dir/wm.log" 2>&1 &
wm=$!
# The window manager announces itself on the root window.
for _ in $(seq 600); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.05
done
if ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
  echo "FAIL!  : the window manager did not start" >&2
  cat "$dir/wm.log" >&2
  exit 1
fi
QT_QPA_PLATFORM=xcb "$@"
rc=$?
exit "$rc"
