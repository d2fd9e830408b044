#!/usr/bin/env bash
# Prints the record file's load and save figures as bench/README.md shows
# them: record_file_bench (Google Benchmark) run with repetitions, its
# medians set beside their floors. Goals: the load within twice its floor,
# the 16 MiB save within 1.3 times the floor that fills a fresh buffer.
# Exits 1 when a goal is missed, 2 when nothing could be measured.
# Usage: bash bench/record_file.sh [repetitions, default 9] [build dir,
# default build/test, the test command's plain build]
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
repetitions=${1:-9}
build=${2:-$top/build/test}
bench="$build/bench/record_file_bench"
if [ ! -x "$bench" ]; then
    echo "cannot measure: build $bench first (the test command's plain build)" >&2
    exit 2
fi
command -v python3 >/dev/null || { echo "cannot measure: python3 reads the results" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The benchmark works in the current directory.
if ! (cd "$work" && "$bench" --benchmark_repetitions="$repetitions" \
    --benchmark_report_aggregates_only=true --benchmark_format=json >results.json 2>bench.err); then
    echo "cannot measure: record_file_bench failed:" >&2
    cat "$work/bench.err" >&2
    exit 2
fi

python3 - "$work/results.json" "$(nproc)" "$(cut -d' ' -f1-3 /proc/loadavg)" <<'PY'
import json, sys

results = json.load(open(sys.argv[1]))
median = {}
for b in results["benchmarks"]:
    if b.get("aggregate_name") == "median":
        scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0}[b["time_unit"]]
        median[b["run_name"].removesuffix("/real_time")] = (b["real_time"] * scale, b["cpu_time"] * scale)
        repetitions = b["repetitions"]

def ms(value):
    return f"{value * 1000:.0f} µs" if value < 1 else f"{value:.1f} ms"

def row(name, key, note=""):
    wall, cpu = median[key]
    print(f"| {name} | {ms(wall)} | {ms(cpu)} | {note} |")

floor = median["BM_FloorReadAndScanForCr"][1]
load = median["BM_LoadRecordFile"][1]
warm = median["BM_FloorWriteSyncRename16MiB"][0]
fresh = median["BM_FloorFreshBufferWriteSyncRename16MiB"][0]
save = median["BM_SaveRecordFile16MiB"][0]
print(f"medians of {repetitions} runs, {sys.argv[2]} processors, load average {sys.argv[3]}")
print()
print("| benchmark | wall | CPU | against its floor |")
print("|---|---|---|---|")
row("180 KB: floor, read and scan for CR", "BM_FloorReadAndScanForCr")
row("180 KB: `LoadRecordFile`", "BM_LoadRecordFile", f"{load / floor:.2f} × in CPU (goal: 2)")
row("180 KB: `SaveRecordFile` (two fsyncs)", "BM_SaveRecordFile")
row("16 MiB: floor, write, fsync, rename (buffer built once)", "BM_FloorWriteSyncRename16MiB")
row("16 MiB: floor, the same from a fresh buffer", "BM_FloorFreshBufferWriteSyncRename16MiB")
row("16 MiB: `SaveRecordFile`", "BM_SaveRecordFile16MiB",
    f"{save / warm:.2f} × the first, {save / fresh:.2f} × the second in wall time (goal: 1.3)")
row("16 MiB: `FormatRecordFile`, the content alone", "BM_FormatRecordFile16MiB")
missed = []
if load > 2 * floor:
    missed.append(f"the load takes {load / floor:.2f} × its floor")
if save > 1.3 * fresh:
    missed.append(f"the 16 MiB save takes {save / fresh:.2f} × its fresh-buffer floor")
print()
print("goal missed: " + "; ".join(missed) if missed else "goals met")
sys.exit(1 if missed else 0)
PY
