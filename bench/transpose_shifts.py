#!/usr/bin/env python3
"""Summarises the transposes' placement variants of orientation_bench from the table that
bench/ratios.py prints (read from standard input): for each transpose, the median and the worst
ratio to a memcpy over the destination shifts (shiftNNNN), the offset of the worst, and the ratio
with rows whole 4 KiB apart (steps4k).

  python3 bench/ratios.py build/release/bin/orientation_bench --benchmark_filter=Transpose \\
      | python3 bench/transpose_shifts.py"""
import re
import statistics
import sys


def main():
    shifts, steps = {}, {}
    for line in sys.stdin:
        m = re.match(r"(Transpose_\S+?)/256x256/(shift(\d+)|steps4k)/memcpy\s+\S+\s+\S+\s+(\S+)", line)
        if not m:
            continue
        if m.group(3) is not None:
            shifts.setdefault(m.group(1), []).append((float(m.group(4)), int(m.group(3))))
        else:
            steps[m.group(1)] = float(m.group(4))
    print("%-20s %7s %7s %9s %8s" % ("transpose", "median", "worst", "at shift", "steps4k"))
    for name in sorted(shifts):
        r = shifts[name]
        worst = max(r)
        print("%-20s %7.2f %7.2f %9d %8s" % (name, statistics.median(x for x, _ in r), worst[0], worst[1],
                                             "%.2f" % steps[name] if name in steps else "-"))


if __name__ == "__main__":
    main()
