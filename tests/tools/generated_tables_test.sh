#!/usr/bin/env bash
# The committed generated tables match what their generators write now: the named
# character references (from Python's html.entities) and the line-breaking classes (from
# Debian's unicode-data; skipped, status 77, where it is not installed).
set -uo pipefail
root=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0

python3 "$root/scripts/gen_named_refs.py" "$work/named_refs.cpp" > /dev/null
if ! cmp -s "$work/named_refs.cpp" "$root/core/html/named_refs.cpp"; then
    echo "FAIL: core/html/named_refs.cpp is stale; run scripts/gen_named_refs.py" >&2
    status=1
fi

ucd=/usr/share/unicode
if [ ! -f "$ucd/LineBreak.txt" ]; then
    echo "SKIP: $ucd/LineBreak.txt missing (package unicode-data)"
    [ "$status" -eq 0 ] && exit 77
    exit "$status"
fi
python3 "$root/scripts/gen_line_break_table.py" "$ucd" "$work/line_break_table.cpp" > /dev/null
if ! cmp -s "$work/line_break_table.cpp" "$root/core/unicode/line_break_table.cpp"; then
    echo "FAIL: core/unicode/line_break_table.cpp is stale; run scripts/gen_line_break_table.py" >&2
    status=1
fi
[ "$status" -eq 0 ] && echo "generated tables: up to date"
exit "$status"
