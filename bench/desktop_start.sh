#!/bin/sh
# The desktop program's start on a private X display (Xvfb with openbox): each run launches
# build/ovix-browser on a fresh profile and watches the screen (ovix-start-watch) for the window
# and for the painted start page; prints each run and the medians.
# usage: bench/desktop_start.sh [BUILD_DIR] [RUNS]
set -eu
build=${1:-build}
runs=${2:-7}
cd "$(dirname "$0")/.."
watch="$build/ovix-start-watch"
[ -x "$watch" ] || watch="$build/host/ovix-start-watch"
[ -x "$watch" ] || { echo "no ovix-start-watch in $build"; exit 1; }
browser="$build/ovix-browser"
[ -x "$browser" ] || browser="$build/host/ovix-browser"
work=$(mktemp -d)
xvfb_pid=""
wm_pid=""
cleanup() {
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT INT TERM
. scripts/start_xvfb.sh
start_xvfb "$work"
openbox >"$work/openbox.log" 2>&1 &
wm_pid=$!
sleep 1
results="$work/results"
: >"$results"
i=0
while [ "$i" -lt "$runs" ]; do
    i=$((i + 1))
    home="$work/home$i"
    mkdir -p "$home"
    line=$(HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" \
        XDG_CACHE_HOME="$home/cache" NO_AT_BRIDGE=1 "$watch" 6 -- "$browser")
    echo "run $i: window ${line% *} ms, painted start page ${line#* } ms"
    echo "$line" >>"$results"
    sleep 0.5
done
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
echo "desktop start, median of $runs: window $(cut -d' ' -f1 "$results" | median) ms," \
    "painted start page $(cut -d' ' -f2 "$results" | median) ms"
