# Waiting in the shell tests, as tests/support/Patience.h waits in the C++
# ones: long enough for a machine running eight tests at once under the
# sanitizers, and no longer than what is waited for takes. Sourced.

# Runs the command (a function, usually) every tenth of a second until it
# succeeds; fails when 30 s pass without.
pennant_wait_until() {
    local deadline=$((SECONDS + 30))
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}
