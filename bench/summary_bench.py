"""pennant-analyze --summary of 32 copies of the bundled MIT-BIH ECG, with
a report each: on two cores against on one (taskset; the machine the
target is for has two), the median wall time of three runs; and one
report's own time.
Prints table rows for scripts/bench; exits 1 when a run failed.

Arguments: the pennant-analyze program, the ECG recording.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

program, ecg = sys.argv[1], sys.argv[2]
cores = sorted(os.sched_getaffinity(0))


def median_seconds(command):
    times = []
    for _ in range(3):
        start = time.monotonic()
        subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
        times.append(time.monotonic() - start)
    return sorted(times)[1]


with tempfile.TemporaryDirectory() as folder:
    recordings = []
    for k in range(32):
        recordings.append(os.path.join(folder, "r%02d.pcm" % k))
        shutil.copyfile(ecg, recordings[-1])
    reports = os.path.join(folder, "reports")
    os.mkdir(reports)
    summary = [program, "--summary", os.path.join(folder, "class.csv"), "--report", reports] + recordings
    one = median_seconds(["taskset", "-c", str(cores[0])] + summary)
    two = median_seconds(["taskset", "-c", ",".join(str(c) for c in cores[:2])] + summary)
    alone = median_seconds([program, "--report", os.path.join(folder, "one.pdf"), ecg])
    plain = median_seconds([program, ecg])

speedup = one / two
print("| summary of 32 recordings (15 min each) with reports, on %d cores | %.2f s (one core: %.2f s), %.2f times "
      "as fast | close to 2 times | %s |" % (min(2, len(cores)), two, one, speedup, "yes" if speedup >= 1.7 else "no"))
print("|   one report (analysis and page, less the analysis alone) | %.2f s (%.2f s) | < 0.5 s | %s |"
      % (alone - plain, alone, "yes" if alone - plain < 0.5 else "no"))
