#!/bin/sh
# Runs the desktop end-to-end suite on a private X display with a window manager.
# usage: run_e2e.sh HOST_E2E OVIX_BROWSER
set -eu
e2e=$1
browser=$2
work=$(mktemp -d)
xvfb_pid=""
wm_pid=""
cleanup() {
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

# Xvfb picks a free display number and writes it to the given descriptor.
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$(cat "$work/display")"

openbox >"$work/openbox.log" 2>&1 &
wm_pid=$!
sleep 0.5

mkdir -p "$work/home" "$work/runtime"
chmod 700 "$work/runtime"
export HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" XDG_DATA_HOME="$work/home/data"
export XDG_CACHE_HOME="$work/home/cache" GDK_BACKEND=x11 NO_AT_BRIDGE=1
export OVIX_BROWSER="$browser"
"$e2e"
