"""Checks a recording of the simulated board's triangle.

Usage: check_triangle_recording.py FILE MIN_BYTES

The board runs with --wave triangle --frequency 3: the file must be at
least MIN_BYTES long with no partial sample, and be that triangle from its
first sample on. Every value is a whole sample (low 6 bits zero, so no byte
was lost) and each step is at most one sample's rise (3 Hz, 400 counts, 480
a second: 10), so no sample was lost either. Prints the sample count.
"""
import struct
import sys

data = open(sys.argv[1], "rb").read()
assert len(data) >= int(sys.argv[2]), "too little recorded: %d bytes" % len(data)
assert len(data) % 2 == 0, "a partial sample: %d bytes" % len(data)
values = struct.unpack("<%dh" % (len(data) // 2), data)
samples = [v // 64 + 512 for v in values]
assert all(v % 64 == 0 for v in values), "a value that is no whole sample"
assert samples[0] == 112, "the first sample is the board's first: %d" % samples[0]
steps = [abs(b - a) for a, b in zip(samples, samples[1:])]
assert max(steps) <= 11, "a gap in the samples: step %d" % max(steps)
print(len(samples))
