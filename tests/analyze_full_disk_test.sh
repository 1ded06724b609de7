#!/usr/bin/env bash
# pennant-analyze writing onto a full disk: /dev/full as standard output,
# and small tmpfs disks in a mount namespace of the test's own (which needs
# root), with every few KiB of free space from none to room for all. Each
# output is whole or not there: a run that succeeds leaves every output as
# it is on a disk with room, one that fails ends with the system's reason
# and status 1 and leaves no part of a file, nor anything else, on the disk.
# Arguments: pennant-analyze, a recording.
set -euo pipefail
. "$(dirname "$0")/support/wait.sh"
analyze="$1"
recording="$2"
work="$(mktemp -d)"
trap 'kill $(jobs -p) 2>/dev/null || true; wait; rm -rf "$work"' EXIT
fail() { echo "$*"; exit 1; }

# Runs the tool; its status and its one line on standard error must be
# these.
expect() {
    local status="$1" says="$2"
    shift 2
    local got=0
    "$@" >"$work/out" 2>"$work/err" || got=$?
    [ "$got" = "$status" ] || fail "$*: status $got, not $status: $(cat "$work/err")"
    [ "$(cat "$work/err")" = "$says" ] || fail "$*: \"$(cat "$work/err")\", not \"$says\""
}

expect 1 "pennant-analyze: cannot write standard output: No space left on device" \
    sh -c '"$0" "$1" >/dev/full' "$analyze" "$recording"
expect 1 "pennant-analyze: cannot write standard output: No space left on device" \
    sh -c '"$0" --help >/dev/full' "$analyze"

# Live lines that cannot be written are told when they fail, not at the end.
"$analyze" --follow "$recording" >/dev/full 2>"$work/follow.err" &
follower=$!
pennant_wait_until test -s "$work/follow.err" || true
[ "$(cat "$work/follow.err")" = "pennant-analyze: cannot write standard output: No space left on device" ] ||
    fail "--follow onto a full disk told \"$(cat "$work/follow.err")\" in 30 s"
kill -INT "$follower"
status=0
wait "$follower" || status=$?
[ "$status" = 1 ] || fail "--follow onto a full disk ended with status $status"

if [ "$(id -u)" != 0 ]; then
    echo "a full disk of the test's own needs root: skipped"
    exit 77
fi

# 20 s of the recording, twice under two names for the summary; three
# minutes for a beats CSV of more than a page.
head -c $((2 * 480 * 20)) "$recording" >"$work/a.pcm"
head -c $((2 * 480 * 180)) "$recording" >"$work/long.pcm"
cp "$work/a.pcm" "$work/b.pcm"
mkdir "$work/disk" "$work/room"
unshare --mount --propagation private bash -s "$analyze" "$work" <<'EOF'
set -euo pipefail
analyze="$1" work="$2"
disk="$work/disk" room="$work/room"
fail() { echo "$*"; exit 1; }
start=(--start 2026-12-16T09:00:00)

# One output's arguments, with OUT for the folder it is written in: each
# case a line of its name, the outputs it makes there, and its arguments.
cases="beats|b.csv|--beats OUT/b.csv $work/long.pcm
EDF|r.edf|--edf OUT/r.edf ${start[*]} $work/a.pcm
picture|p.png|--png OUT/p.png --size 600x200 $work/a.pcm
report|r.pdf|--report OUT/r.pdf ${start[*]} $work/a.pcm
summary|t.csv|--summary OUT/t.csv $work/a.pcm $work/b.pcm
summary with reports|t.csv reports/a.pdf reports/b.pdf|--summary OUT/t.csv --report OUT/reports ${start[*]} $work/a.pcm $work/b.pcm"

# A PDF carries the time it was made: the same size, pages and text. A
# table's rows may also say why a report could not be written: the same
# figures.
same() {
    case "$1" in
        *.csv) [ "$(cut -d, -f1-10 "$1")" = "$(cut -d, -f1-10 "$2")" ] && [ -z "$(tail -c 1 "$1")" ] ;;
        *.pdf) [ "$(stat -c %s "$1")" = "$(stat -c %s "$2")" ] && pdfinfo "$1" >/dev/null 2>&1 &&
            [ "$(pdftotext "$1" -)" = "$(pdftotext "$2" -)" ] ;;
        *) cmp -s "$1" "$2" ;;
    esac
}

# What one run left on a disk of `free` KiB: each output whole or not there,
# nothing else, and a failure told with the reason.
check_run() {
    local name="$1" outputs="$2" free="$3" status="$4"
    local left expected="" output
    for output in $outputs; do
        if [ -e "$disk/$output" ]; then
            same "$disk/$output" "$room/$output" ||
                fail "$name, $free KiB free: $output is not whole ($(stat -c %s "$disk/$output") bytes)"
            expected="$expected $output"
        elif [ "$status" = 0 ]; then
            fail "$name, $free KiB free: status 0 without $output"
        fi
    done
    left="$(cd "$disk" && find . -type f | sed 's|^\./||' | sort | tr '\n' ' ')"
    [ "$left" = "$(tr ' ' '\n' <<<"$expected" | sed '/^$/d' | sort | tr '\n' ' ')" ] ||
        fail "$name, $free KiB free: left on the disk: $left"
    if [ "$status" != 0 ]; then
        [ "$status" = 1 ] || fail "$name, $free KiB free: status $status: $(cat "$work/err")"
        grep -q "No space left on device" "$work/err" ||
            fail "$name, $free KiB free: told \"$(cat "$work/err")\""
    fi
}

while IFS='|' read -r name outputs arguments; do
    read -r -a made_in_room <<<"${arguments//OUT/$room}"
    mkdir -p "$room/reports"
    "$analyze" "${made_in_room[@]}" >/dev/null 2>&1 || fail "$name: not made on a disk with room"
    bytes=0
    for output in $outputs; do bytes=$((bytes + $(stat -c %s "$room/$output"))); done
    read -r -a args <<<"${arguments//OUT/$disk}"
    whole=0
    # Room for all: their bytes, and a part page each.
    most=$((bytes / 1024 + 4 * $(wc -w <<<"$outputs") + 4))
    for free in $(seq 4 4 "$most"); do
        mount -t tmpfs -o "size=${free}k" wxpennant-full "$disk"
        mkdir "$disk/reports"
        status=0
        "$analyze" "${args[@]}" >/dev/null 2>"$work/err" || status=$?
        rmdir "$disk/reports" 2>/dev/null || true
        check_run "$name" "$outputs" "$free" "$status"
        [ "$status" != 0 ] || whole=$((whole + 1))
        umount "$disk"
    done
    [ "$whole" -gt 0 ] || fail "$name: never made, even with room for all of its $bytes bytes"
    echo "$name: whole or not there with 4 to $most KiB free"
done <<<"$cases"
EOF
echo "ok"
