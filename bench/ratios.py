#!/usr/bin/env python3
"""Runs the benchmark executables given (or every *_bench in a build's bin folder) and prints one
table of every pair: the family (the executable), the pair (our function), the size, the rest of
the variant, the median time per call of ours and of the peer, the median of the per-round ratios
ours/peer with their interquartile range, and a mark `~` where that range holds 1.0 (the run does
not tell the two apart). The first line names the build measured (AVX-512 or portable), read from
the build folder's CMakeCache.txt. Options starting with -- go to every executable, for example
--benchmark_filter=Transpose. Exits non-zero when a pair disagrees or an executable fails."""
import glob
import json
import os
import re
import subprocess
import sys

SIZE = re.compile(r"^\d+(x\d+)*(->\d+(x\d+)*)?$")


def run(exe, extra):
    p = subprocess.run([exe, "--benchmark_format=json"] + extra, capture_output=True, text=True)
    if "Failed to match any benchmarks" in p.stderr and p.returncode == 0:
        return [], 0  # a filter that selects nothing of this executable
    sys.stderr.write("".join(l for l in p.stderr.splitlines(True) if "portable build" not in l))
    try:
        return json.loads(p.stdout)["benchmarks"], p.returncode
    except ValueError:
        return [], p.returncode or 1


def build_of(exe):
    """The build an executable belongs to, from the CMakeCache.txt above its bin folder."""
    cache = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(exe))), "CMakeCache.txt")
    try:
        with open(cache) as f:
            text = f.read()
    except OSError:
        return "unknown build"
    if re.search(r"^ZOT_EMULATE_AVX512:BOOL=(ON|1|TRUE)", text, re.M):
        return "portable build (AVX-512 carried out over AVX2)"
    return "AVX-512 build"


def split(run_name):
    """'Family_8u_C1R/1920x1080/3x3/iterations:21/manual_time' -> (pair, size, rest)."""
    parts = [p for p in run_name.split("/")
             if not p.startswith("iterations:") and p not in ("manual_time", "real_time")]
    pair, rest = parts[0], parts[1:]
    size = next((p for p in rest if SIZE.match(p)), "")
    if size:
        rest.remove(size)
    return pair, size, "/".join(rest)


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    extra = [a for a in sys.argv[1:] if a.startswith("--")]
    exes = []
    for a in args or ["build/release/bin"]:
        exes += sorted(glob.glob(os.path.join(a, "*_bench"))) if os.path.isdir(a) else [a]
    builds = sorted({build_of(e) for e in exes})
    print("measured: %s" % (", ".join(builds) if builds else "no executables"))
    rows, failed = [], []
    for exe in exes:
        family = os.path.basename(exe)[:-len("_bench")] if exe.endswith("_bench") else os.path.basename(exe)
        benches, rc = run(exe, extra)
        if rc != 0:
            failed.append(os.path.basename(exe))
        for b in benches:
            pair, size, rest = split(b["run_name"])
            if b.get("error_occurred"):
                rows.append((family, pair, size, rest, None))
            elif "ratio" in b:
                rows.append((family, pair, size, rest, b))
    w = [max([len(r[i]) for r in rows] + [len(h)]) for i, h in
         enumerate(("family", "pair", "size", "variant"))]
    head = "%-*s  %-*s  %-*s  %-*s" % (w[0], "family", w[1], "pair", w[2], "size", w[3], "variant")
    print("%s  %11s  %11s  %9s  %-11s" % (head, "ours us", "peer us", "ours/peer", "q1-q3"))
    unsure = 0
    for family, pair, size, rest, b in rows:
        lead = "%-*s  %-*s  %-*s  %-*s" % (w[0], family, w[1], pair, w[2], size, w[3], rest)
        if b is None:
            print("%s  %s" % (lead, "disagree"))
            continue
        q1, q3 = b["ratio_q1"], b["ratio_q3"]
        mark = "~" if q1 <= 1.0 <= q3 else ""
        unsure += bool(mark)
        print("%s  %11.2f  %11.2f  %9.2f  %5.2f-%-5.2f  %s" % (
            lead, b["ours_ns"] / 1e3, b["peer_ns"] / 1e3, b["ratio"], q1, q3, mark))
    print("%d pairs; %d marked ~ (interquartile range of the ratio holds 1.0)" % (
        sum(1 for r in rows if r[4] is not None), unsure))
    if failed:
        print("failed: " + ", ".join(failed))
        sys.exit(1)


if __name__ == "__main__":
    main()
