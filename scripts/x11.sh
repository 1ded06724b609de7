# Driving the real program under X as a user does, with xdotool. Sourced by
# the scripts and the tests that run the program itself.

# Runs the command on the display there is, or under a virtual X server
# when there is none.
pennant_with_display() {
    if [ -n "${DISPLAY:-}" ]; then
        "$@"
    else
        xvfb-run -a -s "-screen 0 1600x1200x24" "$@"
    fi
}

# Prints the id of the first shown window whose title matches the pattern,
# once there is one (within PENNANT_WINDOW_SECONDS, 10 by default); fails
# when there never is.
pennant_wait_window() {
    local window=""
    for _ in $(seq $((${PENNANT_WINDOW_SECONDS:-10} * 10))); do
        window="$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1)" || true
        if [ -n "$window" ]; then
            echo "$window"
            return 0
        fi
        sleep 0.1
    done
    echo "no window titled $1 is shown" >&2
    return 1
}

# The program's main window.
pennant_window() {
    pennant_wait_window '^wxPennant$'
}

# Comm > Comm and OK, by the menu's mnemonics (Comm3 is preselected). The
# pause lets the menu come up before its item's key.
pennant_choose_comm() {
    xdotool windowfocus --sync "$1"
    xdotool key alt+c
    sleep 0.5
    xdotool key c
    xdotool windowfocus --sync "$(pennant_wait_window '^Please select a Comm Portr value$')"
    xdotool key Return
}

# Prints the first line that the simulated board writes to the file given,
# its device path, once it is there (within 5 s).
pennant_board_device() {
    for _ in $(seq 100); do
        if [ -s "$1" ]; then
            head -n1 "$1"
            return 0
        fi
        sleep 0.05
    done
    echo "the simulated board printed no device" >&2
    return 1
}
