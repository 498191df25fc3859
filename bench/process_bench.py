#!/usr/bin/env python3
"""Whole-process figures: every render is a fresh `ovix-render` process, as a user's page
load is, with its document sent to /dev/null. For each shape and size it reports the
median wall and CPU time of several runs, the throughput, the growth per doubling and
the peak resident memory less the input, against the size of the document.

    bench/process_bench.py [BUILD_DIR] [--runs N] [--max-mb N] [--shape NAME]...

Pages come from `BUILD_DIR/ovix-bench --page SHAPE BYTES`; GNU time (/usr/bin/time) measures."""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

SHAPES = ["article", "rules2000", "links", "dashboard", "deep", "open-script",
          "lt-runs", "siblings", "nested-divs"]
# Shapes whose memory is judged per input byte rather than against the document.
HOSTILE = {"deep", "open-script", "lt-runs", "siblings", "nested-divs"}
WIDTH = "1024"
TIME = "/usr/bin/time"


def run_once(render, page, report):
    """Wall seconds, CPU seconds and peak RSS bytes of one render to /dev/null. GNU time
    runs it and gives the peak (a child forked from this interpreter would start with the
    interpreter's resident size); the wait gives the CPU time, which on Linux counts the
    waited-for grandchild too, to the microsecond."""
    with open(os.devnull, "wb") as sink:
        start = time.perf_counter()
        proc = subprocess.Popen([TIME, "-f", "%M", "-o", report, render, "--width", WIDTH, page],
                                stdout=sink, stderr=subprocess.PIPE)
        _, status, usage = os.wait4(proc.pid, 0)
        wall = time.perf_counter() - start
    proc.returncode = os.waitstatus_to_exitcode(status)
    err = proc.stderr.read()
    proc.stderr.close()
    if proc.returncode != 0:
        sys.exit(f"ovix-render failed on {page}: {err.decode(errors='replace')}")
    with open(report) as f:
        max_kb = int(f.read().split()[-1])
    return wall, usage.ru_utime + usage.ru_stime, max_kb * 1024


def output_size(render, page):
    proc = subprocess.Popen([render, "--width", WIDTH, page], stdout=subprocess.PIPE)
    total = 0
    while True:
        chunk = proc.stdout.read(1 << 20)
        if not chunk:
            break
        total += len(chunk)
    proc.wait()
    return total


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build", nargs="?", default="build")
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--max-mb", type=float, default=8)
    ap.add_argument("--min-kb", type=int, default=256)
    ap.add_argument("--shape", action="append")
    args = ap.parse_args()
    render = os.path.join(args.build, "ovix-render")
    bench = os.path.join(args.build, "ovix-bench")
    shapes = args.shape or SHAPES

    with tempfile.TemporaryDirectory(prefix="ovix-process-bench-") as work:
        report = os.path.join(work, "time.txt")
        empty = os.path.join(work, "empty.html")
        open(empty, "wb").close()
        base_rss = min(run_once(render, empty, report)[2] for _ in range(3))
        print(f"ovix-render, width {WIDTH}, median of {args.runs} runs; "
              f"an empty page peaks at {base_rss / 1048576:.1f} MB RSS")
        print(f"{'shape':<12} {'input':>8} {'output':>9} {'wall ms':>9} {'min ms':>9} "
              f"{'cpu ms':>9} {'MB/s':>7} {'x2 cpu':>7} {'rss-in':>9} {'mem/out':>8} "
              f"{'B/in B':>7}")
        for shape in shapes:
            previous = None
            size = args.min_kb * 1024
            while size <= args.max_mb * 1048576:
                page = os.path.join(work, f"{shape}-{size}.html")
                with open(page, "wb") as f:
                    subprocess.run([bench, "--page", shape, str(size)], stdout=f, check=True)
                input_bytes = os.path.getsize(page)
                out_bytes = output_size(render, page)
                runs = [run_once(render, page, report) for _ in range(args.runs)]
                wall = statistics.median(r[0] for r in runs)
                cpu = statistics.median(r[1] for r in runs)
                rss = max(r[2] for r in runs) - input_bytes
                mb = input_bytes / 1048576
                per_out = f"{rss / out_bytes:8.2f}" if shape not in HOSTILE else f"{'-':>8}"
                print(f"{shape:<12} {input_bytes / 1024:7.0f}K {out_bytes / 1048576:8.1f}M "
                      f"{wall * 1000:9.1f} {min(r[0] for r in runs) * 1000:9.1f} "
                      f"{cpu * 1000:9.1f} {mb / wall:7.1f} "
                      f"{(f'{cpu / previous:.2f}' if previous else '-'):>7} "
                      f"{rss / 1048576:8.1f}M {per_out} {rss / input_bytes:7.1f}", flush=True)
                os.remove(page)
                previous = cpu
                size *= 2


if __name__ == "__main__":
    main()
