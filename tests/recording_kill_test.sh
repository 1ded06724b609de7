#!/usr/bin/env bash
# The real program, driven as a user drives it (keyboard through the X
# server), records from the simulated board and is then killed with SIGKILL:
# the file must hold 2 bytes for every sample decoded, in order, with no
# partial sample, and no more than the board sent.
# Arguments: the program, the simulated board. Needs a display and xdotool.
set -euo pipefail
. "$(dirname "$0")/../scripts/x11.sh"
program="$1"
board="$2"
work="$(mktemp -d)"
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT

"$board" --wave triangle --frequency 3 --speed 4 >"$work/board.out" 2>"$work/board.err" &
WXPENNANT_COM3="$(pennant_board_device "$work/board.out")" "$program" >/dev/null 2>&1 &
app=$!

window="$(pennant_window)"
xdotool windowfocus --sync "$window"

# File > SaveAs: type the path into the dialog's name field.
xdotool key alt+f; sleep 0.4; xdotool key s
xdotool windowfocus --sync "$(pennant_wait_window '^Save waveform file$')"
xdotool type --delay 5 "$work/rec.pcm"; sleep 0.5; xdotool key Return
for _ in $(seq 50); do [ -e "$work/rec.pcm" ] && break; sleep 0.1; done
[ -e "$work/rec.pcm" ] || { echo "SaveAs did not create the file"; exit 1; }
sleep 0.5
# Record, by its mnemonic; then Comm > Comm > OK.
xdotool windowfocus --sync "$window"; xdotool key alt+r; sleep 0.3
pennant_choose_comm "$window"

# Kill it mid-stream, once a good number of samples are in the file.
for _ in $(seq 200); do
    [ "$(stat -c %s "$work/rec.pcm")" -ge 2000 ] && break
    sleep 0.05
done
kill -KILL "$app"
wait "$app" 2>/dev/null || true
kill -TERM %1 2>/dev/null || true
wait 2>/dev/null || true

size="$(stat -c %s "$work/rec.pcm")"
sent="$(sed -n 's/.*sent \([0-9]*\) samples.*/\1/p' "$work/board.err")"
echo "file: $size bytes; board sent $sent samples"
[ "$size" -ge 2000 ] || { echo "too little recorded"; exit 1; }
[ $((size % 2)) -eq 0 ] || { echo "a partial sample"; exit 1; }
[ $((size / 2)) -le "$sent" ] || { echo "more samples than were sent"; exit 1; }
# The file is the board's triangle from its first sample on: every value a
# whole sample (low 6 bits zero, so no byte was lost), each step at most
# one sample's rise (3 Hz, 400 counts, 480 a second: 10), so no sample was
# lost either.
python3 - "$work/rec.pcm" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
values = struct.unpack("<%dh" % (len(data) // 2), data)
samples = [v // 64 + 512 for v in values]
assert all(v % 64 == 0 for v in values), "a value that is no whole sample"
assert samples[0] == 112, "the first sample is the board's first: %d" % samples[0]
steps = [abs(b - a) for a, b in zip(samples, samples[1:])]
assert max(steps) <= 11, "a gap in the samples: step %d" % max(steps)
PY
echo "ok: $((size / 2)) samples, none lost or cut"
