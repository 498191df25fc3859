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

. "$(dirname "$0")/../../../scripts/start_xvfb.sh"
start_xvfb "$work"

openbox >"$work/openbox.log" 2>&1 &
wm_pid=$!
sleep 0.5

mkdir -p "$work/home" "$work/runtime"
chmod 700 "$work/runtime"
export HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" XDG_DATA_HOME="$work/home/data"
export XDG_CACHE_HOME="$work/home/cache" GDK_BACKEND=x11
# The accessibility bridge only for the run that reads the page through AT-SPI (it needs the
# session bus that run brings).
[ -n "${OVIX_ATSPI:-}" ] || export NO_AT_BRIDGE=1
# The file dialogs keep their settings in memory rather than ask for a session bus.
export GSETTINGS_BACKEND=memory
export OVIX_BROWSER="$browser"
"$e2e"
