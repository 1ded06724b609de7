"""What MNE-Python, a reader no one here wrote, makes of an EDF+ file:
the signal's name, type and unit, its rate, its samples in the file's own
unit, and how many of each annotation there are. One "name: value" line
each, for the EDF+ tests."""
import collections
import sys

import mne

mne.set_log_level("ERROR")
raw = mne.io.read_raw_edf(sys.argv[1], infer_types=True, preload=True)
name = raw.ch_names[0]
unit = raw._orig_units[name]
# MNE keeps volts; the file's own unit is V or mV.
scale = {"V": 1.0, "mV": 1e3}[unit]
print("signal:", name)
print("type:", raw.get_channel_types()[0])
print("unit:", unit)
print("rate:", raw.info["sfreq"])
print("samples:", raw.n_times)
print("values:", " ".join("%.6f" % (v * scale) for v in raw.get_data()[0]))
for text, count in sorted(collections.Counter(raw.annotations.description).items()):
    print("annotation %s: %d" % (text, count))
