#!/usr/bin/env bash
# Everything `make test` runs after the main build: its CTest suites, a short fuzzing round,
# then the engine's tests again under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
build=${1:-build}
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)

(cd "$build" && ctest --output-on-failure --timeout 900)

bash scripts/fuzz.sh "${OVIX_FUZZ_SECONDS:-30}" "$build"

cmake --preset sanitizers -B "$build/asan"
cmake --build "$build/asan" -j"$jobs"
(cd "$build/asan" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --output-on-failure --timeout 900)

