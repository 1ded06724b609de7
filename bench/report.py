"""Prints the benchmark figures beside their targets, as one table.

Reads Google Benchmark's JSON output (with repetitions: the medians).
Exits 1 when a tick made a heap allocation: that count is exact.
"""
import json
import sys

results = json.load(open(sys.argv[1]))
runs = {}
for run in results["benchmarks"]:
    if run.get("aggregate_name", "median") == "median":
        runs[run["run_name"]] = run


def cpu_us(name):
    run = runs[name]
    scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3}[run["time_unit"]]
    return run["cpu_time"] * scale


def gbps(name):
    return runs[name]["bytes_per_second"] / 1e9


memcpy = gbps("BM_Memcpy")
rows = [("memcpy of 1 MiB", "%.2f GB/s" % memcpy, "")]
for name, label in (("BM_DecodeBoardPairs", "decoder, board pairs"),
                    ("BM_DecodeRandomBytes", "decoder, random bytes")):
    speed = gbps(name)
    rows.append((label, "%.2f GB/s (%.3f x memcpy)" % (speed, speed / memcpy),
                 ">= 1 GB/s and >= 0.1 x memcpy",
                 speed >= 1.0 and speed / memcpy >= 0.1))
failed = False
for name, label, target in (("BM_Tick/288", "tick, 288 bytes, not recording", 2.0),
                            ("BM_Tick/4095", "tick, 4095 bytes, not recording", None),
                            ("BM_TickRecording/288", "tick, 288 bytes, recording", None),
                            ("BM_TickRecording/4095", "tick, 4095 bytes, recording", None),
                            ("BM_TickRepainting/288", "tick, 288 bytes, with its repaint request", None),
                            ("BM_TickRepainting/4095", "tick, 4095 bytes, with its repaint request",
                             None)):
    rows.append((label, "%.2f us" % cpu_us(name), "<= %g us" % target if target else "",
                 cpu_us(name) <= target if target else None))
    allocations = runs[name]["heap_allocs"]
    rows.append(("  heap allocations in it", "%g" % allocations, "0", allocations == 0))
    failed |= allocations != 0
for name, label in (("BM_Repaint800x600", "repaint, 1000 points and axes, 800x600"),
                    ("BM_Repaint800x600NewView", "  the same after a pan (axes drawn anew)")):
    repaint = cpu_us(name) / 1000.0
    rows.append((label, "%.3f ms" % repaint, "<= 1 ms", repaint <= 1.0))

context = results["context"]
print("%s; %d cores at %.0f MHz; CPU time, median of %d runs" %
      (context["date"], context["num_cpus"], context["mhz_per_cpu"],
       runs["BM_Memcpy"].get("repetitions", 1)))
print("| measure | figure | target | met |")
print("|---|---|---|---|")
for row in rows:
    label, figure, target = row[:3]
    met = row[3] if len(row) > 3 else None
    print("| %s | %s | %s | %s |" % (label, figure, target,
                                     "" if met is None else ("yes" if met else "no")))
sys.exit(1 if failed else 0)
