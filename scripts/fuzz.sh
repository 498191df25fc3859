#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for SECONDS (default 300).
# New inputs that raise coverage are kept in a scratch corpus under the build tree;
# crashes land in build/fuzz/artifacts/ and belong in tests/fuzz/corpus/ once fixed.
set -euo pipefail
seconds=${1:-300}
build=${2:-build}/fuzz
cd "$(dirname "$0")/.."
cmake --preset fuzz -B "$build"
if ! cmake --build "$build" -j"$(nproc)" --target fuzz_html fuzz_css fuzz_render >"$build/build.log" 2>&1; then
    cat "$build/build.log"
    exit 1
fi
mkdir -p "$build/artifacts"
status=0
for target in html css render; do
    work="$build/corpus-$target"
    mkdir -p "$work"
    echo "fuzz_$target: ${seconds}s"
    if ! "$build/fuzz_$target" "$work" "tests/fuzz/corpus/$target" \
        -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 -max_len=65536 \
        -artifact_prefix="$build/artifacts/" -print_final_stats=1 >"$build/fuzz_$target.log" 2>&1; then
        echo "fuzz_$target FAILED; log: $build/fuzz_$target.log"
        tail -40 "$build/fuzz_$target.log"
        status=1
    fi
    grep -E '^stat::number_of_executed_units' "$build/fuzz_$target.log" | sed "s/^/fuzz_$target /" || true
done
exit $status
