#!/usr/bin/env bash
# Renders a corpus with a reference ovix-render and a candidate one and compares the
# result documents byte for byte. Usage:
#   bench/compare_with_reference.sh REFERENCE_RENDER CANDIDATE_BUILD_DIR [WORK_DIR]
# The corpus: the fuzz seeds, the web corpus, tests/pages, random pages from
# bench/random_pages.py and generated bench pages (ovix-bench --page) at a few sizes.
set -uo pipefail
ref=$1
build=$2
work=${3:-$(mktemp -d)}
cd "$(dirname "$0")/.."
cand="$build/ovix-render"
pages="$work/pages"
mkdir -p "$pages"

if [ ! -f "$pages/.generated" ]; then
    python3 bench/random_pages.py "$pages/random" 300
    for shape in article rules2000 links dashboard deep open-script; do
        for size in 3000 70000 1100000; do
            "$build/ovix-bench" --page "$shape" "$size" >"$pages/$shape-$size.html"
        done
    done
    # Small enough for a reference build whose matching is quadratic on them.
    for shape in attr-rules far-rules far-wrapped univ-rules type-rules star-rules flex-centred; do
        for size in 3000 20000; do
            "$build/ovix-bench" --page "$shape" "$size" >"$pages/$shape-$size.html"
        done
    done
    touch "$pages/.generated"
fi

files=()
while IFS= read -r -d '' f; do files+=("$f"); done < <(
    find tests/fuzz/corpus tests/web/corpus tests/pages "$pages" -type f ! -name '.*' -print0 |
        sort -z)

checked=0
failed=0
for f in "${files[@]}"; do
    for width in 800 320.5 10 1280.004 inf nan; do
        "$ref" --width "$width" "$f" >"$work/ref.json" 2>"$work/ref.err"
        ref_rc=$?
        "$cand" --width "$width" "$f" >"$work/cand.json" 2>"$work/cand.err"
        cand_rc=$?
        checked=$((checked + 1))
        if [ $ref_rc != $cand_rc ] || ! cmp -s "$work/ref.json" "$work/cand.json" ||
            ! cmp -s "$work/ref.err" "$work/cand.err"; then
            echo "DIFFERS: $f at width $width (exit $ref_rc vs $cand_rc)"
            failed=$((failed + 1))
        fi
    done
done
echo "$((checked - failed)) passed, $failed failed"
[ $failed = 0 ]
