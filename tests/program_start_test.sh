#!/usr/bin/env bash
# The real program starts, shows its window, loads no OpenGL driver (GTK
# would load one for nothing, and with Mesa's software renderer it is most
# of the program's memory), and ends cleanly when the window is closed.
# Argument: the program. Needs a display and xdotool.
set -euo pipefail
. "$(dirname "$0")/../scripts/x11.sh"
. "$(dirname "$0")/support/wait.sh"
program="$1"
log="$(mktemp)"
trap 'kill $(jobs -p) 2>/dev/null || true; wait; rm -f "$log"' EXIT
env -u GDK_GL "$program" >"$log" 2>&1 &
app=$!
window="$(pennant_program_window "$app" "$log")"

if grep -E '_dri\.so|libLLVM' "/proc/$app/maps"; then
    echo "an OpenGL driver is loaded"
    exit 1
fi

# File > Quit, through the menu by its mnemonics (Alt+F4 is Comm > Stop's
# accelerator as well as Quit's).
pennant_menu "$window" f q
ended() { ! kill -0 "$app" 2>/dev/null; }
if ! pennant_wait_until ended; then
    echo "the program did not end when its window closed"
    exit 1
fi
wait "$app"
echo "ok"
