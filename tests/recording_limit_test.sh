#!/usr/bin/env bash
# The real program under a file-size limit (prlimit --fsize, as `ulimit -f`
# or a quota sets one) records up to the limit and goes on running and
# plotting past it: the file ends on a whole sample and never holds half a
# one meanwhile, the window still sweeps the board's waveform.
# Arguments: the program, the simulated board. Needs a display, xdotool
# and ImageMagick.
set -euo pipefail
. "$(dirname "$0")/../scripts/x11.sh"
. "$(dirname "$0")/../scripts/board.sh"
. "$(dirname "$0")/support/wait.sh"
program="$1"
board="$2"
work="$(mktemp -d)"
# Whatever this started ends, and its windows with it, before the next test.
trap 'kill $(jobs -p) 2>/dev/null || true; wait; rm -rf "$work"' EXIT

"$board" --wave triangle --frequency 3 --speed 4 >"$work/board.out" 2>/dev/null &
# An odd limit: the last sample that fits only in part must not stay.
WXPENNANT_COM3="$(pennant_board_device "$work/board.out")" \
    prlimit --fsize=2001 "$program" >"$work/program.log" 2>&1 &
app=$!
window="$(pennant_program_window "$app" "$work/program.log")"
pennant_record_from_board "$window" "$work/rec.pcm"

holds_the_limit() { [ "$(stat -c %s "$work/rec.pcm")" -ge 2000 ]; }
pennant_wait_until holds_the_limit || { echo "the file never reached the limit"; exit 1; }
# The program tries every sample again past the limit: the file never holds
# half a sample meanwhile, which a reader (or a crash) would find.
for _ in $(seq 300); do
    size="$(stat -c %s "$work/rec.pcm")"
    [ $((size % 2)) -eq 0 ] || { echo "the file held half a sample: $size bytes"; exit 1; }
done
# Past the limit the picture still changes: two looks at the window differ.
picture() { import -window "$window" rgb:- | md5sum; }
first="$(picture)"
changed() { [ "$(picture)" != "$first" ]; }
plotting=yes
pennant_wait_until changed || plotting=""
kill -0 "$app" 2>/dev/null || { echo "the program ended at the limit"; exit 1; }
[ -n "$plotting" ] || { echo "the plot stopped at the limit"; exit 1; }
size="$(stat -c %s "$work/rec.pcm")"
[ "$size" -eq 2000 ] || { echo "the file holds $size bytes, not the 1000 samples that fit"; exit 1; }
python3 "$(dirname "$0")/support/check_triangle_recording.py" "$work/rec.pcm" 2000 >/dev/null
echo "ok: 1000 whole samples up to the limit, and the program plots on"
