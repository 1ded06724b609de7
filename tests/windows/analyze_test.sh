#!/usr/bin/env bash
# pennant-analyze.exe under wine against the Linux tool, on the same inputs:
# the bundled MIT-BIH ECG gives the same figures and the same beats CSV
# (line ends aside), and a picture of the same size with the beat marks in
# the same columns; a recording with a clipped spike, whole and in a
# stretch, and waves, noise and a flat line, the same figures; the bad-input
# table gives the same refusals, where
# Windows has the same files; the EDF+ copy, whole and of a stretch with
# the gain, is the Linux one byte for byte; a report
# holds the same lines on the same page, and a summary is the same table,
# its reports drawn four at once; outputs that would replace a recording,
# named as Windows names files (in any case), are refused.
# Run by scripts/test-windows, in its wine prefix and display.
# Arguments: the Linux pennant-analyze, pennant-analyze.exe.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
linux="$1"
exe="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() {
    echo "pennant-analyze.exe: $*" >&2
    exit 1
}
# Run from the work folder, which wine maps into Z:, so that a relative
# path and an absolute Linux one name the same file for both.
cd "$work"
windows() {
    timeout 300 wine "$exe" "$@"
}

echo "== The bundled ECG"
cp "$root/tests/data/ecg/mitbih-100-first.pcm" ecg.pcm
args=(--beats beats.csv --png ecg.png --from 60 --to 70 --size 1200x400 ecg.pcm)
"$linux" "${args[@]}" >linux.out
mv beats.csv linux.csv
mv ecg.png linux.png
windows "${args[@]}" | tr -d '\r' >windows.out
tr -d '\r' <beats.csv >windows.csv
mv ecg.png windows.png
diff -u linux.out windows.out || fail "its figures differ from the Linux tool's"
cmp -s linux.csv windows.csv || fail "its beats CSV differs: $(diff linux.csv windows.csv | head -5)"
[ "$(identify -format '%wx%h' windows.png)" = "$(identify -format '%wx%h' linux.png)" ] ||
    fail "its picture is $(identify -format '%wx%h' windows.png), not $(identify -format '%wx%h' linux.png)"
# The beat marks' columns, on the row through them (the plot's top + 5).
marks() {
    convert "$1" -crop "1200x1+0+49" txt:- |
        sed -n 's/^\([0-9]*\),0: (\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3 \4/p' |
        awk '$2 > 180 && $3 < 60 && $4 < 60 { print $1 }' | tr '\n' ' '
}
[ -n "$(marks linux.png)" ] || fail "no beat marks found in the Linux tool's picture"
[ "$(marks windows.png)" = "$(marks linux.png)" ] ||
    fail "its beat marks are at $(marks windows.png), the Linux tool's at $(marks linux.png)"
echo "same figures, same $(($(wc -l <linux.csv) - 1)) beats, same picture size and beat marks"

echo "== A spike to both ends of the ADC, and a stretch without it"
python3 - <<'PY'
import struct
data = open("ecg.pcm", "rb").read()[:2 * 480 * 120]
samples = list(struct.unpack("<%dh" % (len(data) // 2), data))
samples[4800], samples[4801] = (0 - 512) * 64, (1023 - 512) * 64
open("spike.pcm", "wb").write(struct.pack("<%dh" % len(samples), *samples))
PY
for arguments in "spike.pcm" "--from 60 --to 120 spike.pcm"; do
    read -r -a args <<<"$arguments"
    "$linux" "${args[@]}" >linux.out
    windows "${args[@]}" | tr -d '\r' >windows.out
    diff -u linux.out windows.out || fail "$arguments: its figures differ from the Linux tool's"
done
grep -q "^stretch: 60.000 s to 120.000 s" windows.out || fail "no stretch line: $(cat windows.out)"
echo "the same clipping, stretch and figures as the Linux tool"

echo "== Frequencies: waves between the spectrum's bins, a square of 20 % duty, noise, a flat line"
python3 - <<'PY'
import math, random, struct
def write(name, samples):
    open(name, "wb").write(struct.pack("<%dh" % len(samples), *((s - 512) * 64 for s in samples)))
n = 480 * 10
write("sine.pcm", [round(512 + 300 * math.sin(2 * math.pi * 1.234 * k / 480)) for k in range(n)])
write("square.pcm", [800 if (3.33 * k / 480) % 1 < 0.2 else 200 for k in range(n)])
random.seed(7)
write("noise.pcm", [min(1023, max(0, round(random.gauss(512, 100)))) for k in range(3 * n)])
write("flat.pcm", [600] * n)
PY
for recording in sine.pcm square.pcm noise.pcm flat.pcm; do
    "$linux" "$recording" >linux.out
    windows "$recording" | tr -d '\r' >windows.out
    diff -u linux.out windows.out || fail "$recording: its figures differ from the Linux tool's"
done
echo "the same frequencies and spectral peaks as the Linux tool"

echo "== Bad input"
python3 - <<'PY'
import struct
open("odd.pcm", "wb").write(bytes([0x00, 0x80, 0x40]))
open("not-samples.pcm", "wb").write(bytes([0x00, 0x80, 0x41, 0x80]))
open("empty.pcm", "wb").write(b"")
open("good.pcm", "wb").write(struct.pack("<3h", *((s - 512) * 64 for s in (1, 2, 3))))
PY
with_files() {
    sed -e "s|{odd}|$work/odd.pcm|g" -e "s|{notSamples}|$work/not-samples.pcm|g" \
        -e "s|{empty}|$work/empty.pcm|g" -e "s|{good}|$work/good.pcm|g" <<<"$1"
}
cases=0
while IFS=$'\t' read -r arguments says where; do
    case "$arguments" in "#"* | "") continue ;; esac
    [ "$where" = all ] || continue
    read -r -a args <<<"$(with_files "$arguments")"
    says="pennant-analyze: $(with_files "$says")"
    status=0
    windows "${args[@]}" >/dev/null 2>windows.err || status=$?
    tr -d '\r' <windows.err >windows.txt
    linux_status=0
    "$linux" "${args[@]}" >/dev/null 2>/dev/null || linux_status=$?
    [ "$status" = "$linux_status" ] || fail "$arguments: exit status $status, the Linux tool's $linux_status"
    [ "$(wc -l <windows.txt)" = 1 ] || fail "$arguments: not one line: $(cat windows.txt)"
    [[ "$(cat windows.txt)" == "$says"* ]] || fail "$arguments: \"$(cat windows.txt)\", not \"$says\""
    cases=$((cases + 1))
done <"$root/tests/data/analyze_bad_input.tsv"
[ "$cases" -gt 0 ] || fail "no case of the table was run"
echo "the same $cases refusals as the Linux tool"

echo "== The EDF+ copy"
# The same start for both: given, as local time, which each side turns
# into the same header in its own time zone.
for arguments in "--start 2026-01-02T03:04:05 ecg.pcm" \
    "--gain 1000 --start 2026-07-02T03:04:05 --from 100.5 --to 110 spike.pcm"; do
    read -r -a args <<<"$arguments"
    "$linux" --edf linux.edf "${args[@]}" >/dev/null
    windows --edf windows.edf "${args[@]}" >/dev/null
    cmp linux.edf windows.edf || fail "$arguments: its EDF+ copy differs from the Linux tool's"
done
echo "the same EDF+ copies, byte for byte, as the Linux tool's"

echo "== A report and a summary of a class"
"$linux" --report linux.pdf --gain 1000 --start 2026-01-02T03:04:05 ecg.pcm >linux.out
windows --report windows.pdf --gain 1000 --start 2026-01-02T03:04:05 ecg.pcm | tr -d '\r' >windows.out
diff -u linux.out windows.out || fail "--report: its figures differ from the Linux tool's"
for field in "Pages" "Page size"; do
    [ "$(pdfinfo windows.pdf | grep "^$field:")" = "$(pdfinfo linux.pdf | grep "^$field:")" ] ||
        fail "its report's $field: $(pdfinfo windows.pdf | grep "^$field:")"
done
# The page's text as the Linux tool's: its lines short enough not to wrap.
pdftotext -layout windows.pdf windows.txt
while IFS= read -r line; do
    [ "${#line}" -ge 100 ] || grep -qF -- "$line" windows.txt || fail "its report lacks \"$line\""
done <linux.out
grep -qF "start: 2026-01-02T03:04:05" windows.txt || fail "its report's start: $(grep start windows.txt)"
mkdir linux-reports windows-reports
# Four at once, whatever the cores: the reports drawn side by side.
class=(--jobs 4 ecg.pcm square.pcm sine.pcm noise.pcm flat.pcm odd.pcm)
status=0
"$linux" --summary linux.csv --report linux-reports "${class[@]}" >/dev/null 2>&1 || status=$?
windows_status=0
windows --summary windows.csv --report windows-reports "${class[@]}" >/dev/null 2>windows.err ||
    windows_status=$?
[ "$status" = 1 ] && [ "$windows_status" = 1 ] || fail "--summary: exit status $windows_status, Linux $status"
diff -u linux.csv <(tr -d '\r' <windows.csv) || fail "--summary: its table differs from the Linux tool's"
[ "$(ls windows-reports)" = "$(ls linux-reports)" ] || fail "--summary --report: $(ls windows-reports)"
[ "$(wc -l <windows.err)" = 1 ] &&
    [[ "$(tr -d '\r' <windows.err)" == "pennant-analyze: odd.pcm: 3 bytes, not whole 2-byte samples"* ]] ||
    fail "--summary --report told: $(cat windows.err)"
echo "the same report text and page, the same summary of $(($(wc -l <linux.csv) - 1)) recordings, four at once"

echo "== Outputs and the recordings they would replace, as Windows names files"
cp good.pcm rec.dat
cp square.pcm Class.pcm
cp sine.pcm class.pcm
refused() {
    local says="$1"
    shift
    local status=0
    windows "$@" >/dev/null 2>windows.err || status=$?
    [ "$status" = 2 ] && [[ "$(tr -d '\r' <windows.err)" == "pennant-analyze: $says"* ]] ||
        fail "$*: status $status, \"$(cat windows.err)\", not \"$says\""
}
refused "--png REC.DAT is the recording rec.dat" --png REC.DAT rec.dat
refused "--summary OUT.PCM: a name ending in .pcm" --summary OUT.PCM rec.dat
refused "two recordings are named" --summary c.csv --report windows-reports Class.pcm class.pcm
cmp -s good.pcm rec.dat || fail "rec.dat was written over"
[ ! -e OUT.PCM ] && [ ! -e c.csv ] || fail "a refused output was made"
echo "an output named as a recording in another case is refused, and two reports of one name"
