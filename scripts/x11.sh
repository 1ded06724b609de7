# Driving the real program under X as a user does, with xdotool. Sourced by
# the scripts and the tests that run the program itself.

# The arguments of a virtual X server of the size given that does not
# reset itself each time its last client leaves: a program that connects
# during such a reset is refused ("Unable to initialize GTK+"), which tests
# that start one program after another would otherwise meet now and then.
pennant_xvfb_args() {
    echo "-screen 0 ${1}x24 -noreset"
}

# Runs the command on the display there is, or under a virtual X server
# when there is none.
pennant_with_display() {
    if [ -n "${DISPLAY:-}" ]; then
        "$@"
    else
        xvfb-run -a -s "$(pennant_xvfb_args 1600x1200)" "$@"
    fi
}

# Re-runs the calling script under a virtual X server of its own, with the
# screen size given (1280x1024): `pennant_under_own_xvfb 1280x1024 "$0" "$@"`.
# The re-run, and whatever it starts, returns from here and goes on.
pennant_under_own_xvfb() {
    local size="$1"
    shift
    if pennant_before_own_xvfb; then
        PENNANT_OWN_XVFB=1 exec xvfb-run -a -s "$(pennant_xvfb_args "$size")" "$@"
    fi
}

# True until the calling script runs again under its own X server: the
# set-up done once (installing, building) goes in `if pennant_before_own_xvfb`.
pennant_before_own_xvfb() {
    [ -z "${PENNANT_OWN_XVFB:-}" ]
}

# Prints the id of the first shown window whose title matches the pattern
# (of the process given, when one is: a window of an earlier program may
# still be going away), once there is one (within PENNANT_WINDOW_SECONDS,
# 30 by default: a loaded machine starts a program slowly); fails when
# there never is.
pennant_wait_window() {
    local window="" owner=()
    [ -n "${2:-}" ] && owner=(--pid "$2")
    for _ in $(seq $((${PENNANT_WINDOW_SECONDS:-30} * 10))); do
        window="$(xdotool search --onlyvisible "${owner[@]}" --name "$1" 2>/dev/null | head -n1)" || true
        if [ -n "$window" ]; then
            echo "$window"
            return 0
        fi
        sleep 0.1
    done
    echo "no window titled $1 is shown" >&2
    return 1
}

# The program's main window; of the process given, when one is.
pennant_window() {
    pennant_wait_window '^wxPennant$' "${1:-}"
}

# The main window of the program started as the process given, with its
# output going to the log file given; when none comes, what there was
# instead and what the program said, for whoever reads the failure.
pennant_program_window() {
    local app="$1" log="$2" w
    pennant_window "$app" && return 0
    {
        kill -0 "$app" 2>/dev/null && echo "the program runs" || echo "the program has ended"
        for w in $(xdotool search --pid "$app" 2>/dev/null); do
            echo "its window $w: \"$(xdotool getwindowname "$w" 2>/dev/null)\""
        done
        echo "what it said:"
        cat "$log"
    } >&2
    return 1
}

# Opens a menu of the window by its mnemonic (alt+the key) and chooses an
# item by its key once the menu is shown: the menu is one more shown window
# of the program's. Where that cannot be told, a pause stands in for it.
pennant_menu() {
    local window="$1" menu="$2" item="$3" pid shown
    xdotool windowfocus --sync "$window"
    pid="$(xdotool getwindowpid "$window" 2>/dev/null)" || pid=""
    [ -n "$pid" ] && shown="$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | wc -l)"
    xdotool key "alt+$menu"
    if [ -n "$pid" ]; then
        for _ in $(seq 100); do
            [ "$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | wc -l)" -gt "$shown" ] && break
            sleep 0.05
        done
    else
        sleep 0.5
    fi
    xdotool key "$item"
}

# Comm > Comm and OK, by the menu's mnemonics (Comm3 is preselected).
pennant_choose_comm() {
    pennant_menu "$1" c c
    xdotool windowfocus --sync "$(pennant_wait_window '^Please select a Comm Portr value$')"
    xdotool key Return
}

# What a user does to record what the board sends: File > SaveAs into the
# file, Record (by its mnemonic), then Comm > Comm > OK.
pennant_record_from_board() {
    pennant_save_as "$1" "$2"
    sleep 0.5
    xdotool windowfocus --sync "$1"
    xdotool key alt+r
    sleep 0.3
    pennant_choose_comm "$1"
}

# Waits, 10 s at most, until the recording holds at least that many bytes.
pennant_wait_for_bytes() {
    local file="$1" bytes="$2"
    for _ in $(seq 200); do
        [ "$(stat -c %s "$file")" -ge "$bytes" ] && return 0
        sleep 0.05
    done
    return 0
}

# File > SaveAs in the window, by the menu's mnemonics: the name field has
# the focus, so the path is typed there (as the program's platform writes
# it, when that is not the path itself) and confirmed with Return. Waits
# until the file exists.
pennant_save_as() {
    local window="$1" file="$2" typed="${3:-$2}"
    pennant_menu "$window" f s
    xdotool windowfocus --sync "$(pennant_wait_window '^Save waveform file$')"
    # Typed, and a moment later confirmed: a Return that comes with the
    # text goes to the name field's completion instead.
    xdotool type --delay 20 "$typed"
    sleep 0.5
    xdotool key Return
    for _ in $(seq 100); do
        [ -e "$file" ] && return 0
        sleep 0.1
    done
    echo "SaveAs made no file $file" >&2
    return 1
}
