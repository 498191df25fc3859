#!/usr/bin/env bash
# Engine figures per stage and shape; then the WebAssembly module against the native engine.
set -euo pipefail
build=${1:-build}
cd "$(dirname "$0")/.."
"$build/ovix-bench"
if [ -f bench/wasm_bench.mjs ] && [ -f "$build/web/ovixbrowser.wasm" ]; then
    node bench/wasm_bench.mjs "$build"
fi
