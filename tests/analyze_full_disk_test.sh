#!/usr/bin/env bash
# pennant-analyze writing onto a full disk: a small tmpfs in a mount
# namespace of the test's own (which needs root), and /dev/full as
# standard output. Each output that cannot be written ends the run with
# the system's reason and status 1, never a success; an EDF+ file or a
# picture that could not be whole leaves nothing at its name.
# Arguments: pennant-analyze, a recording.
set -euo pipefail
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
for _ in $(seq 50); do
    [ -s "$work/follow.err" ] && break
    sleep 0.1
done
[ "$(cat "$work/follow.err")" = "pennant-analyze: cannot write standard output: No space left on device" ] ||
    fail "--follow onto a full disk told \"$(cat "$work/follow.err")\" in 5 s"
kill -INT "$follower"
status=0
wait "$follower" || status=$?
[ "$status" = 1 ] || fail "--follow onto a full disk ended with status $status"

if [ "$(id -u)" != 0 ]; then
    echo "a full disk of the test's own needs root: skipped"
    exit 77
fi
# Room for a little: none of these outputs fits.
mkdir "$work/disk"
unshare --mount --propagation private bash -c '
    set -euo pipefail
    analyze="$1" recording="$2" disk="$3"
    mount -t tmpfs -o size=16k wxpennant-full "$disk"
    check() {
        local name="$1" says="$2"
        shift 2
        local status=0
        "$analyze" "$@" "$recording" >/dev/null 2>"$disk/../err" || status=$?
        [ "$status" = 1 ] || { echo "$name: status $status: $(cat "$disk/../err")"; exit 1; }
        [ "$(cat "$disk/../err")" = "pennant-analyze: $says" ] ||
            { echo "$name: \"$(cat "$disk/../err")\", not \"$says\""; exit 1; }
    }
    check EDF "cannot write $disk/r.edf as EDF+: No space left on device" --edf "$disk/r.edf" \
        --start 2026-12-16T09:00:00
    check picture "cannot write $disk/p.png: No space left on device" --png "$disk/p.png"
    check beats "cannot write $disk/b.csv: No space left on device" --beats "$disk/b.csv"
    left="$(ls -A "$disk")"
    [ "$left" = b.csv ] || { echo "left on the disk: $left (only the beats file, as far as it got)"; exit 1; }
' _ "$analyze" "$recording" "$work/disk" || fail "on a full disk"
echo "ok"
