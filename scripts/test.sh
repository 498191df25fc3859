#!/usr/bin/env bash
# Everything `make test` runs after the main build: its CTest suites, a short fuzzing round,
# then the engine's tests again under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
build=${1:-build}
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)

(cd "$build" && ctest --output-on-failure --timeout 900)

bash scripts/fuzz.sh "${OVIX_FUZZ_SECONDS:-30}" "$build"

cmake -S . -B "$build/asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOVIX_SANITIZE=ON \
    -DOVIX_BUILD_HOST=OFF -DOVIX_BUILD_WASM=OFF -DOVIX_BUILD_BENCH=OFF \
    -DOVIX_EXTRA_SUITES=OFF >/dev/null
cmake --build "$build/asan" -j"$jobs"
(cd "$build/asan" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --output-on-failure --timeout 900)

