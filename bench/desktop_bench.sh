#!/bin/sh
# The desktop program's paint times and memory on a private X display (Xvfb): generates the
# pages (the shell paint benchmark's print-shaped page, the same shape at 4 MB, a 98 KB page and
# a walk of 15 pages, two of them the 2 MB print-shaped page) and runs ovix-desktop-bench on them.
# usage: bench/desktop_bench.sh [BUILD_DIR]
set -eu
build=${1:-build}
cd "$(dirname "$0")/.."
bench="$build/ovix-desktop-bench"
[ -x "$bench" ] || bench="$build/host/ovix-desktop-bench"
[ -x "$bench" ] || { echo "no ovix-desktop-bench in $build (a build with the desktop program)"; exit 1; }
work=$(mktemp -d)
xvfb_pid=""
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

mkdir -p "$work/pages"
node -e '
const { bigPage, printPage } = require("./bench/page_shapes.js");
const fs = require("fs");
const dir = process.argv[1];
const print = printPage(1.9 * 1024 * 1024, 1300, 6);
fs.writeFileSync(dir + "/print.html", print);
fs.writeFileSync(dir + "/huge.html", printPage(4 * 1024 * 1024, 2700, 12));
fs.writeFileSync(dir + "/small.html", bigPage(98 * 1024));
const sizes = [40, 98, 300, 60, 150, 0, 500, 20, 98, 250, 0, 80, 120, 60, 200];
sizes.forEach((kb, i) => {
  const name = dir + "/walk" + String(i + 1).padStart(2, "0") + ".html";
  fs.writeFileSync(name, kb ? bigPage(kb * 1024) : print);
});
' "$work/pages"

. scripts/start_xvfb.sh
start_xvfb "$work"
mkdir -p "$work/runtime"
chmod 700 "$work/runtime"
XDG_RUNTIME_DIR="$work/runtime" GDK_BACKEND=x11 NO_AT_BRIDGE=1 \
    "$bench" "$work/pages"
