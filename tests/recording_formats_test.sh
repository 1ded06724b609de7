#!/usr/bin/env bash
# The README's commands for opening a recording, run as they stand there on
# a recording of known samples: 0, 1, 511, 512, 700 and 1023, as the
# program writes them. Argument: the README.
set -euo pipefail
readme="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
printf '\x00\x80\x40\x80\xc0\xff\x00\x00\x00\x2f\xc0\x7f' >rec.pcm

# The backquoted command on the README line that starts with the given text.
readme_command() {
    grep -A2 -- "$1" "$readme" | tr '\n' ' ' | sed -n 's/^[^`]*`\([^`]*\)`.*/\1/p'
}

sox_line="$(readme_command '- sox, to WAV')"
numpy_line="$(readme_command '- numpy, back to')"
sigrok_line="$(readme_command '- sigrok/PulseView')"
for line in "$sox_line" "$numpy_line" "$sigrok_line"; do
    [ -n "$line" ] || { echo "a command is missing from the README"; exit 1; }
done

echo "sox: $sox_line"
eval "$sox_line"
[ "$(soxi -r rec.wav)" = 480 ] && [ "$(soxi -c rec.wav)" = 1 ] &&
    [ "$(soxi -b rec.wav)" = 16 ] && [ "$(soxi -s rec.wav)" = 6 ] ||
    { echo "the WAV file's format is wrong"; soxi rec.wav; exit 1; }
# The WAV file's samples are the recording's, unchanged.
sox rec.wav -t raw back.pcm
cmp rec.pcm back.pcm

# Debian's own python3, which has numpy.
echo "numpy: $numpy_line"
samples="$(/usr/bin/python3 -c "import numpy; print(list($numpy_line))")"
[ "$samples" = "[0, 1, 511, 512, 700, 1023]" ] ||
    { echo "numpy gives $samples"; exit 1; }

# sigrok's raw analog import is the one PulseView runs; it scales to ±1.
# Debian 12's sigrok-cli (0.7.2) trips a glib assertion while it shuts the
# input down and exits with 1 after printing every value, so its output is
# what is checked.
echo "sigrok-cli: $sigrok_line"
values="$({ eval "$sigrok_line" 2>/dev/null || true; } | sed -n 's/^CH1: *\([^ ]*\).*/\1/p' | tr '\n' ' ')"
[ "$values" = "-1.00000 -0.99805 -0.00195 0.00000 0.36719 0.99805 " ] ||
    { echo "sigrok-cli gives $values"; exit 1; }
echo "ok"
