#!/usr/bin/env bash
# Engine figures per stage and shape; whole-process runs of ovix-render with their peak
# memory; then the WebAssembly module against the native engine; the shell's painting and tab
# switches in headless Chromium and in the desktop program under Xvfb.
set -euo pipefail
build=${1:-build}
cd "$(dirname "$0")/.."
"$build/ovix-bench"
python3 bench/process_bench.py "$build"
if [ -f bench/wasm_bench.mjs ] && [ -f "$build/web/ovixbrowser.wasm" ]; then
    node bench/wasm_bench.mjs "$build"
fi
if [ -f "$build/web/index.html" ] && [ -d tests/e2e/node_modules/playwright-core ]; then
    OVIX_WEB_DIR="$build/web" node bench/shell_paint_bench.js
    OVIX_WEB_DIR="$build/web" node bench/find_select_bench.js
    OVIX_WEB_DIR="$build/web" node bench/tab_switch_bench.js
fi
if [ -x "$build/ovix-desktop-bench" ] && command -v Xvfb >/dev/null; then
    sh bench/desktop_bench.sh "$build"
fi
if [ -x "$build/ovix-start-watch" ] && command -v Xvfb >/dev/null; then
    sh bench/desktop_start.sh "$build"
fi
if [ -x "$build/ovix-render" ] && [ -d tests/e2e/node_modules/playwright-core ]; then
    node bench/font_fit.js "$build"
fi
