#!/usr/bin/env bash
# pennant-analyze --follow beside the real program: the simulated board
# plays the bundled MIT-BIH ECG (four times the real pace), the program
# records it as a user does, and the tool, following the file, prints live
# lines with the heart rate, keeps the picture of the last seconds, and on
# SIGTERM the figures of all it saw.
# Arguments: the program, the simulated board, pennant-analyze, the ECG.
# Needs a display and xdotool.
set -euo pipefail
. "$(dirname "$0")/../scripts/x11.sh"
. "$(dirname "$0")/../scripts/board.sh"
. "$(dirname "$0")/support/wait.sh"
program="$1"
board="$2"
analyze="$3"
ecg="$4"
work="$(mktemp -d)"
# Whatever this started ends, and its windows with it, before the next test.
trap 'kill $(jobs -p) 2>/dev/null || true; wait; rm -rf "$work"' EXIT

"$board" --play "$ecg" --speed 4 >"$work/board.out" 2>/dev/null &
WXPENNANT_COM3="$(pennant_board_device "$work/board.out")" "$program" >"$work/program.log" 2>&1 &
app=$!
window="$(pennant_program_window "$app" "$work/program.log")"
pennant_record_from_board "$window" "$work/rec.pcm"

"$analyze" --follow --png "$work/live.png" --window 5 "$work/rec.pcm" >"$work/follow.out" 2>&1 &
follower=$!
# Three live lines, 6 s here and 24 s of the recording; each is waited for
# in its turn.
live_lines() { [ "$(grep -c '^at ' "$work/follow.out" || true)" -ge "$1" ]; }
for lines in 1 2 3; do
    pennant_wait_until live_lines "$lines" ||
        { cat "$work/follow.out"; echo "live line $lines never came"; exit 1; }
done
kill -TERM "$follower"
wait "$follower" || { cat "$work/follow.out"; echo "--follow did not end cleanly on SIGTERM"; exit 1; }
cat "$work/follow.out"

# The live heart rate is the ECG's, 60 to 90 beats a minute, in each line
# once the latest 10 s are judged good (of its beats of the last 5 s).
python3 - "$work/follow.out" <<'PY'
import re, sys
text = open(sys.argv[1]).read()
rates = [float(r) for r in re.findall(r"heart rate ([0-9.]+) bpm over the last (?:[1-9]|10) beats", text)]
assert rates, "no live heart rate"
assert all(60 <= r <= 90 for r in rates), rates
summary = re.search(r"^beats: (\d+)$", text, re.M)
assert summary and int(summary.group(1)) >= 10, "no summary of the beats"
assert re.search(r"^heart rate: [0-9.]+ bpm", text, re.M), "no summary heart rate"
PY
[ -s "$work/live.png" ] || { echo "no live picture"; exit 1; }
left="$(cd "$work" && ls -A | grep "^\.live\.png\." || true)"
[ -z "$left" ] || { echo "the picture's working copy stayed: $left"; exit 1; }
echo "ok: live lines, the picture and the summary"
