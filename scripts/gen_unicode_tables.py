#!/usr/bin/env python3
"""Generates core/unicode/unicode_tables.cpp from the Unicode Character Database.

Usage: scripts/gen_unicode_tables.py [UCD_DIR] [OUTPUT]
UCD_DIR defaults to /usr/share/unicode (Debian's unicode-data package).
The output is committed, so building never needs the database.
"""

import os
import re
import shutil
import subprocess
import sys

MAX_CODE_POINT = 0x10FFFF


def parse_code_range(field):
    field = field.strip()
    if ".." in field:
        lo, hi = field.split("..")
        return int(lo, 16), int(hi, 16)
    cp = int(field, 16)
    return cp, cp


def read_property(path, wanted):
    """Code points listed with property `wanted` in a PropList-style file."""
    points = set()
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            fields = [x.strip() for x in line.split(";")]
            if fields[1] != wanted:
                continue
            lo, hi = parse_code_range(fields[0])
            points.update(range(lo, hi + 1))
    return points


def read_unicode_data(path):
    """Returns (general category per code point, simple lower-case mapping)."""
    category = {}
    lower = {}
    range_start = None
    with open(path, encoding="utf-8") as f:
        for line in f:
            fields = line.rstrip("\n").split(";")
            if len(fields) < 15:
                continue
            cp = int(fields[0], 16)
            name = fields[1]
            gc = fields[2]
            if name.endswith(", First>"):
                range_start = cp
                continue
            if name.endswith(", Last>"):
                for c in range(range_start, cp + 1):
                    category[c] = gc
                range_start = None
                continue
            category[cp] = gc
            if fields[13]:
                lower[cp] = [int(fields[13], 16)]
    return category, lower


def read_unconditional_lower(path):
    """SpecialCasing lower mappings that apply in every context and language."""
    special = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            fields = [x.strip() for x in line.split(";")]
            if len(fields) > 4 and fields[4]:
                continue  # conditional (language or context)
            cp = int(fields[0], 16)
            special[cp] = [int(x, 16) for x in fields[1].split()]
    return special


def to_ranges(points):
    ranges = []
    for cp in sorted(points):
        if ranges and ranges[-1][1] + 1 == cp:
            ranges[-1][1] = cp
        else:
            ranges.append([cp, cp])
    return ranges


def lower_runs(single):
    """Packs single-character mappings into disjoint runs (first, last, step, delta):
    every code point first + k*step up to last maps to itself plus delta, and no
    other code point inside [first, last] has a mapping."""
    runs = []
    points = sorted(single)
    i = 0
    while i < len(points):
        first = points[i]
        delta = single[first] - first
        run_end = i
        step = 1
        # Try a contiguous run, then an alternating one (upper/lower pairs).
        j = i
        while j + 1 < len(points) and points[j + 1] == points[j] + 1 and \
                single[points[j + 1]] - points[j + 1] == delta:
            j += 1
        if j > i:
            run_end = j
        else:
            j = i
            while j + 1 < len(points) and points[j + 1] == points[j] + 2 and \
                    single[points[j + 1]] - points[j + 1] == delta:
                j += 1
            if j > i:
                run_end = j
                step = 2
        runs.append((first, points[run_end], step, delta))
        i = run_end + 1
    return runs


def ranges_block(name, ranges):
    out = ["constexpr CodeRange k%s[] = {" % name]
    for lo, hi in ranges:
        out.append("    {0x%04X, 0x%04X}," % (lo, hi))
    out.append("};")
    return "\n".join(out)


def self_check(ranges, points):
    got = set()
    for lo, hi in ranges:
        got.update(range(lo, hi + 1))
    assert got == points


def check_runs(runs, single):
    got = {}
    last_end = -1
    for first, last, step, delta in runs:
        assert first > last_end
        last_end = last
        for cp in range(first, last + 1, step):
            got[cp] = cp + delta
    assert got == {cp: m for cp, m in single.items()}


def main():
    ucd = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/unicode"
    here = os.path.dirname(os.path.abspath(__file__))
    out_path = sys.argv[2] if len(sys.argv) > 2 else os.path.join(
        here, "..", "core", "unicode", "unicode_tables.cpp")

    white = read_property(os.path.join(ucd, "PropList.txt"), "White_Space")
    alpha = read_property(os.path.join(ucd, "DerivedCoreProperties.txt"), "Alphabetic")
    category, lower = read_unicode_data(os.path.join(ucd, "UnicodeData.txt"))
    numeric = {cp for cp, gc in category.items() if gc in ("Nd", "Nl", "No")}
    for cp, seq in read_unconditional_lower(os.path.join(ucd, "SpecialCasing.txt")).items():
        lower[cp] = seq

    single = {cp: seq[0] for cp, seq in lower.items() if len(seq) == 1 and seq[0] != cp}
    multi = {cp: seq for cp, seq in lower.items() if len(seq) > 1}
    assert all(len(seq) <= 3 for seq in multi.values())

    white_ranges = to_ranges(white)
    alpha_ranges = to_ranges(alpha)
    numeric_ranges = to_ranges(numeric)
    runs = lower_runs(single)
    for ranges, points in ((white_ranges, white), (alpha_ranges, alpha),
                           (numeric_ranges, numeric)):
        self_check(ranges, points)
    check_runs(runs, single)

    version = "unknown"
    readme = os.path.join(ucd, "ReadMe.txt")
    if os.path.exists(readme):
        with open(readme, encoding="utf-8") as f:
            found = re.search(r"Version (\d+\.\d+\.\d+)", f.read())
            if found:
                version = "Unicode " + found.group(1)

    parts = [
        "// Generated by scripts/gen_unicode_tables.py from the Unicode Character Database.",
        "// Do not edit by hand. Source: %s" % version,
        '#include "unicode/unicode_tables.h"',
        "",
        "namespace ovix::unicode_tables {",
        "namespace {",
        "",
        ranges_block("WhiteSpace", white_ranges),
        "",
        ranges_block("Alphabetic", alpha_ranges),
        "",
        ranges_block("Numeric", numeric_ranges),
        "",
        "constexpr LowerRun kLowerRuns[] = {",
    ]
    for first, last, step, delta in runs:
        parts.append("    {0x%04X, 0x%04X, %d, %d}," % (first, last, step, delta))
    parts.append("};")
    parts.append("")
    parts.append("constexpr LowerExpansion kLowerExpansions[] = {")
    for cp in sorted(multi):
        seq = multi[cp] + [0] * (3 - len(multi[cp]))
        parts.append("    {0x%04X, {%s}, %d}," % (cp, ", ".join("0x%04X" % c for c in seq),
                                                 len(multi[cp])))
    parts.append("};")
    parts.append("")
    parts.append("}  // namespace")
    parts.append("")
    parts.append("std::span<const CodeRange> white_space() { return kWhiteSpace; }")
    parts.append("std::span<const CodeRange> alphabetic() { return kAlphabetic; }")
    parts.append("std::span<const CodeRange> numeric() { return kNumeric; }")
    parts.append("std::span<const LowerRun> lower_runs() { return kLowerRuns; }")
    parts.append(
        "std::span<const LowerExpansion> lower_expansions() { return kLowerExpansions; }")
    parts.append("")
    parts.append("}  // namespace ovix::unicode_tables")
    parts.append("")

    with open(out_path, "w", encoding="utf-8") as f:
        f.write("\n".join(parts))

    formatter = shutil.which("clang-format-14") or shutil.which("clang-format")
    if formatter:
        subprocess.run([formatter, "-i", out_path], check=True)
    print("wrote %s: %d white-space, %d alphabetic, %d numeric ranges, %d lower runs, "
          "%d expansions" % (out_path, len(white_ranges), len(alpha_ranges),
                             len(numeric_ranges), len(runs), len(multi)))


if __name__ == "__main__":
    main()
