#!/usr/bin/env bash
# The real pennant-review opens the recording named on its command line
# (its title names it), stays up showing why when the file named is no
# recording, and ends with File > Quit. Arguments: the program and a
# recording. Needs a display and xdotool.
set -euo pipefail
. "$(dirname "$0")/../scripts/x11.sh"
. "$(dirname "$0")/support/wait.sh"
program="$1"
recording="$2"
work="$(mktemp -d)"
trap 'kill $(jobs -p) 2>/dev/null || true; wait; rm -rf "$work"' EXIT

# Starts the program on the file and waits for its window of that title;
# quits it through the menu by its mnemonics.
review() {
    local file="$1" title="$2" app window
    "$program" "$file" >"$work/log" 2>&1 &
    app=$!
    # With a process given, xdotool takes any of its windows, whatever its
    # title: the title is looked at here.
    if ! window="$(pennant_wait_window "pennant-review" "$app")"; then
        echo "no window for $file; what it said:"
        cat "$work/log"
        exit 1
    fi
    titled() { [[ "$(xdotool getwindowname "$window")" =~ $title ]]; }
    if ! pennant_wait_until titled; then
        echo "for $file the window is titled \"$(xdotool getwindowname "$window")\", not $title"
        exit 1
    fi
    pennant_menu "$window" f q
    ended() { ! kill -0 "$app" 2>/dev/null; }
    if ! pennant_wait_until ended; then
        echo "pennant-review did not end with File > Quit"
        exit 1
    fi
    wait "$app"
}

review "$recording" "^$(basename "$recording") - pennant-review\$"
printf 'abc' >"$work/odd.pcm"
review "$work/odd.pcm" '^pennant-review$'
echo "ok"
