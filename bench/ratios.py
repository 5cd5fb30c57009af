#!/usr/bin/env python3
"""Runs the benchmark executables given (or every *_bench in a build's bin folder) and prints one
line per pair: the median time per call of ours and of the peer, the median of the per-round
ratios ours/peer with their interquartile range, and a mark where that range holds 1.0 (the run
does not tell the two apart). Options starting with -- go to every executable, for example
--benchmark_filter=Transpose. Exits non-zero when a pair disagrees or an executable fails."""
import glob
import json
import os
import subprocess
import sys


def run(exe, extra):
    p = subprocess.run([exe, "--benchmark_format=json"] + extra, capture_output=True, text=True)
    if "Failed to match any benchmarks" in p.stderr and p.returncode == 0:
        return [], 0  # a filter that selects nothing of this executable
    sys.stderr.write(p.stderr)
    try:
        return json.loads(p.stdout)["benchmarks"], p.returncode
    except ValueError:
        return [], p.returncode or 1


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    extra = [a for a in sys.argv[1:] if a.startswith("--")]
    exes = []
    for a in args or ["build/release/bin"]:
        exes += sorted(glob.glob(os.path.join(a, "*_bench"))) if os.path.isdir(a) else [a]
    rows, failed = [], []
    for exe in exes:
        benches, rc = run(exe, extra)
        if rc != 0:
            failed.append(os.path.basename(exe))
        for b in benches:
            # "family/variant/iterations:21/manual_time" -> "family/variant"
            name = "/".join(p for p in b["run_name"].split("/")
                            if not p.startswith("iterations:") and p not in ("manual_time", "real_time"))
            if b.get("error_occurred"):
                rows.append((name, None))
            elif "ratio" in b:
                rows.append((name, b))
    width = max([len(r[0]) for r in rows] + [10])
    print("%-*s  %11s  %11s  %6s  %-13s" % (width, "pair", "ours us", "peer us", "ratio", "q1-q3"))
    unsure = 0
    for name, b in rows:
        if b is None:
            print("%-*s  %s" % (width, name, "disagree"))
            continue
        q1, q3 = b["ratio_q1"], b["ratio_q3"]
        mark = "~" if q1 <= 1.0 <= q3 else ""
        unsure += bool(mark)
        print("%-*s  %11.2f  %11.2f  %6.2f  %5.2f-%-5.2f  %s" % (
            width, name, b["ours_ns"] / 1e3, b["peer_ns"] / 1e3, b["ratio"], q1, q3, mark))
    print("%d pairs; %d marked ~ (interquartile range of the ratio holds 1.0)" % (
        sum(1 for r in rows if r[1] is not None), unsure))
    if failed:
        print("failed: " + ", ".join(failed))
        sys.exit(1)


if __name__ == "__main__":
    main()
