#!/usr/bin/env python3
"""Runs every benchmark and prints one markdown table: each paired row with its figure, floor and ratio.

    python3 bench/run_all.py [--build DIR] [--only SUBSTRING] [--rounds N] [--skip-scripts]

Runs every build/bench/bench_* program (its pairs, and its Google Benchmark functions as rows
without a floor) and every bench/*.sh timing script. Programs and scripts report their pairs as
{"kel_pair": ...} lines when KEL_BENCH_JSON=1 is set (bench/support/paired.h; the scripts print
the same lines themselves); Google Benchmark rows come from --benchmark_out. A new bench program or
script joins the table by being there. Progress goes to stderr, the table to stdout.
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent


def fmt_time(s):
    if s is None:
        return ""
    for scale, unit in ((1e9, "ns"), (1e6, "us"), (1e3, "ms"), (1, "s")):
        v = s * scale
        if v < 1000 or unit == "s":
            return f"{v:.2f} {unit}" if v < 10 else f"{v:.1f} {unit}" if v < 100 else f"{v:.0f} {unit}"


def pairs_from(text):
    rows = []
    for line in text.splitlines():
        if line.startswith('{"kel_pair"'):
            try:
                rows.append(json.loads(line))
            except json.JSONDecodeError:
                print(f"run_all: unreadable pair line: {line}", file=sys.stderr)
    return rows


def run(cmd, env, timeout):
    started = time.monotonic()
    try:
        p = subprocess.run(cmd, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, timeout=timeout)
        out, err, rc = p.stdout, p.stderr, p.returncode
    except subprocess.TimeoutExpired as e:
        out = e.stdout.decode() if isinstance(e.stdout, bytes) else (e.stdout or "")
        err, rc = f"timed out after {timeout} s", -1
    return out, err, rc, time.monotonic() - started


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--build", default=str(ROOT / "build"))
    ap.add_argument("--only", default="", help="run only programs and scripts whose name contains this")
    ap.add_argument("--rounds", type=int, default=15, help="pairs of batches per paired benchmark")
    ap.add_argument("--skip-scripts", action="store_true", help="only the bench programs")
    ap.add_argument("--timeout", type=int, default=300, help="seconds allowed to one program or script")
    args = ap.parse_args()

    env = dict(os.environ, KEL_BENCH_JSON="1")
    pairs, parts, problems = [], [], []
    programs = sorted(p for p in (Path(args.build) / "bench").glob("bench_*") if p.is_file() and os.access(p, os.X_OK))
    if not programs:
        sys.exit(f"run_all: no bench programs in {args.build}/bench (build first: bash scripts/build.sh)")
    scripts = [] if args.skip_scripts else sorted((ROOT / "bench").glob("*.sh"))
    total = time.monotonic()
    with tempfile.TemporaryDirectory() as tmp:
        for prog in programs:
            name = prog.name[len("bench_"):]
            if args.only not in name:
                continue
            gb = Path(tmp) / f"{name}.json"
            cmd = [str(prog), f"--pair_rounds={args.rounds}", f"--benchmark_out={gb}", "--benchmark_out_format=json",
                   "--benchmark_min_time=0.2"]
            print(f"run_all: {prog.name} ...", file=sys.stderr, flush=True)
            out, err, rc, took = run(cmd, env, args.timeout)
            if rc != 0 and "--pair_rounds" in err:
                # A program without the paired runner: its Google Benchmark functions only.
                out, err, rc, took = run([c for c in cmd if not c.startswith("--pair_")], env, args.timeout)
            print(f"run_all: {prog.name} {took:.1f} s", file=sys.stderr, flush=True)
            if rc != 0:
                problems.append(f"{prog.name} exited with {rc}: {err.strip()[-300:]}")
            for row in pairs_from(out):
                pairs.append((name, row))
            if gb.exists():
                try:
                    data = json.loads(gb.read_text())
                except json.JSONDecodeError:
                    data = {"benchmarks": []}
                for b in data.get("benchmarks", []):
                    if b.get("run_type") != "iteration" or b.get("error_occurred"):
                        continue
                    unit = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1}[b.get("time_unit", "ns")]
                    counters = {k: v for k, v in b.items() if k not in (
                        "name", "family_index", "per_family_instance_index", "run_name", "run_type", "repetitions",
                        "repetition_index", "threads", "iterations", "real_time", "cpu_time", "time_unit",
                        "error_occurred", "error_message", "aggregate_name", "aggregate_unit", "label")}
                    parts.append((name, b["name"], b["real_time"] * unit, counters))
        for script in scripts:
            if args.only not in script.stem:
                continue
            print(f"run_all: bench/{script.name} ...", file=sys.stderr, flush=True)
            out, err, rc, took = run(["bash", str(script)], env, args.timeout)
            print(f"run_all: bench/{script.name} {took:.1f} s", file=sys.stderr, flush=True)
            if rc != 0:
                problems.append(f"bench/{script.name} exited with {rc}: {err.strip()[-300:]}")
            for row in pairs_from(out):
                pairs.append((script.stem, row))

    load = os.getloadavg()[0]
    commit = subprocess.run(["git", "-C", str(ROOT), "rev-parse", "--short", "HEAD"], stdout=subprocess.PIPE,
                            text=True).stdout.strip()
    print(f"`python3 bench/run_all.py` at {commit}, {time.strftime('%Y-%m-%d %H:%M')}, {os.cpu_count()} cores, "
          f"load average {load:.1f} at the end, {time.monotonic() - total:.0f} s in all. Each ratio is the median "
          f"of the per-pair ratios of path and floor timed in alternating batches in one process (q1-q3: the "
          f"middle half of them); figures are medians per item.\n")
    print("| Benchmark | Figure | Floor | Ratio (q1-q3) |")
    print("|---|---|---|---|")
    for prog, r in pairs:
        what = f"{r['what']} (`{r['kel_pair']}`)"
        if r.get("note"):
            what += f"; {r['note']}"
        if r.get("error"):
            print(f"| {what} | error: {r['error']} | {r['floor']} | |")
            continue
        item = r.get("item", "op")
        print(f"| {what} | {fmt_time(r['path_s'])} per {item} | {r['floor']}: {fmt_time(r['floor_s'])} | "
              f"{r['ratio']:.2f}x ({r['ratio_q1']:.2f}-{r['ratio_q3']:.2f}) |")
    if parts:
        print("\nParts without a floor (Google Benchmark, one run each):\n")
        print("| Program | Benchmark | Time | Counters |")
        print("|---|---|---|---|")
        for prog, bname, t, counters in parts:
            c = ", ".join(f"{k} {v:.4g}" if isinstance(v, (int, float)) else f"{k} {v}" for k, v in counters.items())
            print(f"| bench_{prog} | `{bname}` | {fmt_time(t)} | {c} |")
    if problems:
        print("\nProblems:\n")
        for p in problems:
            print(f"- {p}")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
