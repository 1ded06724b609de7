#!/usr/bin/env bash
# The Windows installer under wine, as an administrator deploying it to lab
# machines runs it: silently into a new prefix, by default into Program
# Files and with /D into a folder of one's own. The files, the Start-menu
# entries, the Apps & features entry and pennant-review under "Open with"
# for .pcm are there; the installed program starts and shows its window, and
# the command "Open with" runs opens a recording in pennant-review; .pcm
# files that another program held stay its own; the silent uninstaller
# leaves nothing of it behind, and keeps what a user put beside it.
# Arguments: the dist folder, the wxpennant.exe that was tested.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
. "$root/scripts/deps.sh"
. "$root/scripts/x11.sh"
dist="$1"
tested_exe="$2"
tested_review="$(dirname "$(dirname "$tested_exe")")/review/pennant-review.exe"
if pennant_before_own_xvfb; then
    # shellcheck disable=SC2086
    pennant_install $PENNANT_WINDOWS_TEST_PACKAGES
fi
pennant_under_own_xvfb 1600x1200 "$0" "$@"

setup="$(ls "$dist"/wxpennant-*-windows-x86_64-setup.exe)"
version="$(sed -n 's/^project(wxPennant VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")"
work="$(mktemp -d)"
export WINEPREFIX="$work/prefix" WINEARCH=win64 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
cleanup() {
    timeout 20 wineserver -k 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "installer: $*" >&2
    exit 1
}

timeout 300 wineboot -i
timeout 60 wineserver -w
drive="$WINEPREFIX/drive_c"
menu="$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/wxPennant"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\wxPennant'
classes='HKLM\Software\Classes'
progid=wxPennant.Recording

# The installer returns once it is done; its uninstaller starts a copy of
# itself and returns at once, so both are waited for through the server.
install() {
    timeout 120 wine "$setup" /S "$@"
    timeout 120 wineserver -w
}
uninstall() {
    timeout 120 wine "$1/uninstall.exe" /S
    timeout 120 wineserver -w
}

check_installed() {
    local folder="$1" windows="$2" entry
    for file in wxpennant.exe pennant-analyze.exe pennant-review.exe README.txt LICENSE.txt licences/README.txt \
        licences/wxWidgets.txt licences/fftw.txt licences/cairo.txt uninstall.exe; do
        [ -f "$folder/$file" ] || fail "$folder holds no $file"
    done
    cmp -s "$folder/wxpennant.exe" "$tested_exe" || fail "the installed wxpennant.exe is not the one tested"
    cmp -s "$folder/pennant-review.exe" "$tested_review" ||
        fail "the installed pennant-review.exe is not the one tested"
    for shortcut in "wxPennant.lnk" "wxPennant README.lnk" "wxPennant review.lnk"; do
        [ -f "$menu/$shortcut" ] || fail "the Start menu holds no $shortcut"
    done
    entry="$(wine reg query "$key" 2>/dev/null | tr -d '\r')" || fail "no uninstall entry under $key"
    for value in "DisplayName    REG_SZ    wxPennant" "DisplayVersion    REG_SZ    $version" \
        "Publisher    REG_SZ    wxPennant" "DisplayIcon    REG_SZ    $windows\\wxpennant.exe,0" \
        "UninstallString    REG_SZ    \"$windows\\uninstall.exe\"" \
        "QuietUninstallString    REG_SZ    \"$windows\\uninstall.exe\" /S" "EstimatedSize    REG_DWORD"; do
        grep -qF "$value" <<<"$entry" || fail "the uninstall entry lacks \"$value\": $entry"
    done
    check_open_with "$windows"
}

# A registry key's default value, or nothing.
reg_default() {
    wine reg query "$1" /ve 2>/dev/null | tr -d '\r' | sed -n 's/^    .*    REG_SZ    //p'
}

# pennant-review under "Open with" for .pcm: the program's own entry and
# our ProgID, each opening the file with the installed program.
check_open_with() {
    local windows="$1" command
    command="\"$windows\\pennant-review.exe\" \"%1\""
    for open_key in "$classes\\Applications\\pennant-review.exe\\shell\\open\\command" \
        "$classes\\$progid\\shell\\open\\command"; do
        [ "$(reg_default "$open_key")" = "$command" ] ||
            fail "$open_key is \"$(reg_default "$open_key")\", not $command"
    done
    wine reg query "$classes\\Applications\\pennant-review.exe\\SupportedTypes" /v .pcm >/dev/null 2>&1 ||
        fail "pennant-review.exe is not said to open .pcm"
    wine reg query "$classes\\.pcm\\OpenWithProgids" /v "$progid" >/dev/null 2>&1 ||
        fail ".pcm does not offer $progid under Open with"
}

# Runs the command that "Open with" runs, the registered program on the
# recording given by its Windows path, and waits for its window.
open_with() {
    local command
    command="$(reg_default "$classes\\$progid\\shell\\open\\command")"
    [[ $command =~ ^\"([^\"]+)\"\ \"%1\"$ ]] || fail "Open with runs $command"
    wine "${BASH_REMATCH[1]}" "$1" >"$work/review.log" 2>&1 &
    PENNANT_WINDOW_SECONDS=60 pennant_wait_window '^mitbih-100-first\.pcm - pennant-review$' >/dev/null ||
        { cat "$work/review.log"; fail "Open with did not show the recording in pennant-review"; }
}

check_removed() {
    local folder="$1"
    [ ! -e "$folder" ] || fail "$folder is left: $(ls -R "$folder")"
    [ ! -e "$menu" ] || fail "the Start-menu folder is left"
    ! wine reg query "$key" >/dev/null 2>&1 || fail "the uninstall entry is left"
    for left in "$classes\\$progid" "$classes\\Applications\\pennant-review.exe"; do
        ! wine reg query "$left" >/dev/null 2>&1 || fail "$left is left"
    done
    ! wine reg query "$classes\\.pcm\\OpenWithProgids" /v "$progid" >/dev/null 2>&1 ||
        fail ".pcm still offers $progid"
}

echo "== Silent install into Program Files"
install
installed="$drive/Program Files/wxPennant"
check_installed "$installed" 'C:\Program Files\wxPennant'
echo "installed: $(cd "$installed" && find . -type f | sort | tr '\n' ' ')"
wine "C:\\Program Files\\wxPennant\\wxpennant.exe" >"$work/program.log" 2>&1 &
PENNANT_WINDOW_SECONDS=60 pennant_window >/dev/null || { cat "$work/program.log"; fail "no window"; }
echo "the installed wxpennant.exe shows its window"
# No program held .pcm in the new prefix: a double click opens pennant-review.
[ "$(reg_default "$classes\\.pcm")" = "$progid" ] || fail ".pcm files are not $progid"
cp "$root/tests/data/ecg/mitbih-100-first.pcm" "$drive/"
open_with 'C:\mitbih-100-first.pcm'
echo "Open with shows a recording in the installed pennant-review.exe"
timeout 20 wineserver -k 2>/dev/null || true
timeout 60 wineserver -w
uninstall "$installed"
check_removed "$installed"
! wine reg query "$classes\\.pcm" >/dev/null 2>&1 || fail "the .pcm type is left"
echo "uninstalled: nothing left"

echo "== Silent install into a folder of one's own (/D), with .pcm another program's"
other=SoundEditor.pcm
wine reg add "$classes\\.pcm" /ve /d "$other" /f >/dev/null 2>&1
# /D takes the rest of the command line, unquoted; wine would quote a path
# with a space, so this one has none.
install '/D=C:\Lab\wxPennant'
own="$drive/Lab/wxPennant"
check_installed "$own" 'C:\Lab\wxPennant'
[ "$(reg_default "$classes\\.pcm")" = "$other" ] || fail "the installer took .pcm from $other"
echo "a user's notes" >"$own/notes.txt"
uninstall "$own"
[ -f "$own/notes.txt" ] || fail "the uninstaller removed a file it did not install"
[ "$(ls "$own")" = notes.txt ] || fail "the uninstaller left: $(ls "$own")"
rm "$own/notes.txt"
rmdir "$own"
check_removed "$own"
[ "$(reg_default "$classes\\.pcm")" = "$other" ] || fail "the uninstaller took .pcm from $other"
echo "uninstalled from /D: only the user's own file is left, .pcm still $other's"
