#!/usr/bin/env bash
# ovix-render prints the same document for a page read from a file, from standard input
# and through a pipe, whatever the page's size next to the sizes its reading grows by;
# bad arguments and bad input fail with status 2 and a reason.
set -euo pipefail
render=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

for size in 0 1 65535 65536 65537 131073 1000000; do
    page=$work/page_$size.html
    { yes '<p>word <b>bold</b> "quoted" <a href="/x">link</a></p>' || true; } | head -c "$size" > "$page"
    "$render" --width 640 "$page" > "$work/from_file"
    "$render" --width=640 < "$page" > "$work/from_stdin"
    "$render" --width 640 - < <(cat "$page") > "$work/from_pipe"
    cmp -s "$work/from_file" "$work/from_stdin" || fail "$size bytes: standard input differs from the file"
    cmp -s "$work/from_file" "$work/from_pipe" || fail "$size bytes: a pipe differs from the file"
    head -c 11 "$work/from_file" | grep -q '^{"ok":true,' || fail "$size bytes: not a result document"
done
# The whole page was read: the last paragraph's link is in the document.
grep -q '"href":"/x"' "$work/from_pipe" || fail "the piped page lost its end"

# --reading sets the text as browsers do; without it, the exact rules keep references.
printf '<p>a &amp; b</p>' > "$work/ref.html"
"$render" --reading --width 640 "$work/ref.html" | grep -q '"t":"a & b"' || fail "--reading: reference not decoded"
"$render" --width 640 "$work/ref.html" | grep -q '"t":"amp"' || fail "exact: reference decoded"

# --images sizes reading mode's images by the natural sizes in its file.
printf '<p><img src="a b.png"></p>' > "$work/img.html"
printf '640 480 a b.png\n' > "$work/sizes"
"$render" --reading --images "$work/sizes" "$work/img.html" | grep -q '"w":640,"h":480,"src":"a b.png"' ||
    fail "--images: the image is not 640 x 480: $("$render" --reading --images "$work/sizes" "$work/img.html")"
"$render" --reading "$work/img.html" | grep -q '"w":640' && fail "without --images: the image is 640 wide"

expect_failure() {
    local what=$1 reason=$2
    shift 2
    local status=0
    "$@" > /dev/null 2> "$work/err" || status=$?
    [ "$status" -eq 2 ] || fail "$what: status $status, not 2"
    grep -q "$reason" "$work/err" || fail "$what: no \"$reason\" in: $(cat "$work/err")"
}
printf '<p>\xff</p>' > "$work/bad.html"
expect_failure "missing file" "cannot read" "$render" "$work/none.html"
expect_failure "invalid UTF-8" "not valid UTF-8" "$render" "$work/bad.html"
expect_failure "bad width" "not a width" "$render" --width wide "$work/bad.html"
expect_failure "width without a value" "needs a value" "$render" --width
printf '640x480 a.png\n' > "$work/bad_sizes"
expect_failure "malformed image sizes" "line 1: expected" "$render" --reading --images "$work/bad_sizes" "$work/img.html"
expect_failure "missing image sizes" "cannot read" "$render" --reading --images "$work/none" "$work/img.html"
expect_failure "images without a file" "needs a file" "$render" --images

[ "$failures" -eq 0 ] && echo "ovix-render command line: all passed"
exit $((failures > 0))
