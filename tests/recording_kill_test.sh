#!/usr/bin/env bash
# The real program, driven as a user drives it (keyboard through the X
# server), records from the simulated board and is then killed with SIGKILL:
# the file must hold 2 bytes for every sample decoded, in order, with no
# partial sample, and no more than the board sent. COM3 reaches the board
# as a user's does: through the ports file that pennant-ports writes, with
# no variable in the program's environment.
# Arguments: the program, the simulated board, pennant-ports. Needs a
# display and xdotool.
set -euo pipefail
. "$(dirname "$0")/../scripts/x11.sh"
. "$(dirname "$0")/../scripts/board.sh"
. "$(dirname "$0")/support/wait.sh"
program="$1"
board="$2"
ports="$3"
work="$(mktemp -d)"
# Whatever this started ends, and its windows with it, before the next test.
trap 'kill $(jobs -p) 2>/dev/null || true; wait; rm -rf "$work"' EXIT

"$board" --wave triangle --frequency 3 --speed 4 >"$work/board.out" 2>"$work/board.err" &
export XDG_CONFIG_HOME="$work/config"
unset WXPENNANT_COM3
"$ports" set 3 "$(pennant_board_device "$work/board.out")"
"$program" >"$work/program.log" 2>&1 &
app=$!

window="$(pennant_program_window "$app" "$work/program.log")"
pennant_record_from_board "$window" "$work/rec.pcm"

# Kill it mid-stream, once a good number of samples are in the file.
recorded() { [ "$(stat -c %s "$work/rec.pcm")" -ge 2000 ]; }
pennant_wait_until recorded || { echo "the file never held 1000 samples"; exit 1; }
kill -KILL "$app"
wait "$app" 2>/dev/null || true
kill -TERM %1 2>/dev/null || true
wait 2>/dev/null || true

size="$(stat -c %s "$work/rec.pcm")"
sent="$(sed -n 's/.*sent \([0-9]*\) samples.*/\1/p' "$work/board.err")"
echo "file: $size bytes; board sent $sent samples"
# At least 1000 whole samples of the board's triangle, none lost, and no
# more than the board sent.
python3 "$(dirname "$0")/support/check_triangle_recording.py" "$work/rec.pcm" 2000 >/dev/null
[ $((size / 2)) -le "$sent" ] || { echo "more samples than were sent"; exit 1; }
echo "ok: $((size / 2)) samples, none lost or cut"
