"""pennant-analyze on a 24-hour recording, made by repeating the bundled
MIT-BIH ECG: the median wall time of three runs, the samples a second, and
the most memory it held. Prints table rows for scripts/bench; exits 1 when
it did not finish or its memory grew past 64 MB.

Arguments: the pennant-analyze program, the ECG recording.
"""
import os
import resource
import subprocess
import sys
import tempfile
import time

program, ecg = sys.argv[1], sys.argv[2]
day_seconds, rate = 24 * 3600, 480
with open(ecg, "rb") as f:
    piece = f.read()
repeats = day_seconds * rate * 2 // len(piece)

with tempfile.TemporaryDirectory() as folder:
    day = os.path.join(folder, "day.pcm")
    with open(day, "wb") as f:
        for _ in range(repeats):
            f.write(piece)
    samples = os.path.getsize(day) // 2
    times = []
    for _ in range(3):
        start = time.monotonic()
        subprocess.run([program, day], check=True, stdout=subprocess.DEVNULL)
        times.append(time.monotonic() - start)
    peak_mb = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss / 1024

seconds = sorted(times)[1]
print("| pennant-analyze, 24 hours (%d samples) | %.2f s, %.1f million samples/s | <= 3 s | %s |"
      % (samples, seconds, samples / seconds / 1e6, "yes" if seconds <= 3 else "no"))
print("|   its peak resident memory | %.1f MB | < 64 MB | %s |"
      % (peak_mb, "yes" if peak_mb < 64 else "no"))
sys.exit(0 if peak_mb < 64 else 1)
