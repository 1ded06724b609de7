# Driving the real program under X as a user does, with xdotool. Sourced by
# the scripts and the tests that run the program itself.

# Prints the id of the program's main window once it is shown (within
# PENNANT_WINDOW_SECONDS, 10 by default); fails when it never is.
pennant_window() {
    local window=""
    for _ in $(seq $((${PENNANT_WINDOW_SECONDS:-10} * 10))); do
        window="$(xdotool search --onlyvisible --name '^wxPennant$' 2>/dev/null | head -n1)" || true
        if [ -n "$window" ]; then
            echo "$window"
            return 0
        fi
        sleep 0.1
    done
    echo "the program shows no window" >&2
    return 1
}

# Comm > Comm and OK, by the menu's mnemonics (Comm3 is preselected). The
# pauses let each menu and the dialog come up before the next key.
pennant_choose_comm() {
    xdotool windowfocus --sync "$1"
    xdotool key alt+c
    sleep 0.5
    xdotool key c
    sleep 1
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
