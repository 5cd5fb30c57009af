#!/usr/bin/env python3
"""Runs the benchmark executables given (or every *_bench in a build's bin folder) and prints
ours/peer per pair: the median time of our function over the median time of the peer."""
import glob
import json
import re
import os
import subprocess
import sys


def run(exe, extra):
    out = subprocess.run([exe, "--benchmark_format=json"] + extra, check=True,
                         capture_output=True, text=True).stdout
    return json.loads(out)["benchmarks"]


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    extra = [a for a in sys.argv[1:] if a.startswith("--")]
    exes = []
    for a in args or ["build/release/bin"]:
        exes += sorted(glob.glob(os.path.join(a, "*_bench"))) if os.path.isdir(a) else [a]
    rows = []
    for exe in exes:
        med = {}
        for b in run(exe, extra):
            # "family/variant/ours/repeats:5/real_time" -> "family/variant/ours"
            name = re.sub(r"/(repeats:\d+|real_time|manual_time|iterations:\d+)", "", b["run_name"])
            if b.get("aggregate_name") == "median" and not b.get("error_occurred"):
                med[name] = b["real_time"]
            if b.get("error_occurred") and name.endswith("/ours"):
                rows.append((name[:-5], None))
        for name, t in med.items():
            if name.endswith("/ours"):
                peer = med.get(name[:-5] + "/peer")
                if peer:
                    rows.append((name[:-5], t / peer))
    width = max([len(r[0]) for r in rows] + [10])
    for name, ratio in rows:
        print("%-*s  %s" % (width, name, "disagree" if ratio is None else "%.2f" % ratio))


if __name__ == "__main__":
    main()
