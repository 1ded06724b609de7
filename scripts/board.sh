# The simulated board as the scripts start it. Sourced by the scripts and
# the tests that run the program itself.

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
