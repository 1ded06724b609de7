#!/usr/bin/env bash
# The release packages as a user gets them: lintian finds neither an error
# nor a warning in the Debian package, the package installs, its
# /usr/bin/wxpennant shows its window, a .pcm file is a wxPennant recording
# to the desktop and opens in pennant-review by its desktop entry, and the
# package removes again; the Windows archive holds the programs, the README
# and the licences, and its programs are the ones the wine tests ran.
# Arguments: the dist folder, the wxpennant.exe that was tested (none when
# the Windows build is left out). Installs what it needs.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
. "$root/scripts/deps.sh"
. "$root/scripts/x11.sh"
# shellcheck disable=SC2086
pennant_install $PENNANT_PACKAGE_TEST_PACKAGES
dist="$1"
tested_exe="${2:-}"
# A path with a slash in front, which apt-get takes as a file.
deb="$(cd "$dist" && pwd)/$(cd "$dist" && ls wxpennant_*_amd64.deb)"

echo "== lintian $deb"
lintian --fail-on error,warning --tag-display-limit 0 "$deb"

echo "== install, start, remove"
sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y "$deb" >/dev/null
remove() { DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get remove -y wxpennant >/dev/null; }
trap remove EXIT
for file in /usr/bin/wxpennant /usr/bin/pennant-board /usr/bin/pennant-ports /usr/bin/pennant-analyze \
    /usr/bin/pennant-review /usr/share/applications/wxpennant.desktop \
    /usr/share/applications/pennant-review.desktop /usr/share/mime/packages/wxpennant-recording.xml \
    /usr/share/icons/hicolor/scalable/apps/wxpennant.svg \
    /usr/share/doc/wxpennant/README.md /usr/share/doc/wxpennant/LICENSE \
    /usr/share/doc/wxpennant/copyright /usr/share/man/man1/wxpennant.1.gz \
    /usr/share/man/man1/pennant-board.1.gz /usr/share/man/man1/pennant-ports.1.gz \
    /usr/share/man/man1/pennant-analyze.1.gz /usr/share/man/man1/pennant-review.1.gz; do
    [ -e "$file" ] || { echo "the package did not install $file"; exit 1; }
done
pennant_with_display bash -c '
    . "$1/scripts/x11.sh"
    log="$(mktemp)"
    /usr/bin/wxpennant >"$log" 2>&1 &
    app=$!
    pennant_program_window "$app" "$log" >/dev/null || exit 1
    kill "$app"
    rm -f "$log"
    echo "/usr/bin/wxpennant showed its window"' _ "$root"

echo "== .pcm recordings on the desktop"
desktop-file-validate --no-hints /usr/share/applications/wxpennant.desktop \
    /usr/share/applications/pennant-review.desktop
# As a user without choices of their own sees them: the type from the
# system's MIME database (GLib's reading of it, as GNOME's), the program
# from the desktop entries' cache, both made by the packages' triggers.
home="$(mktemp -d)"
new_user() {
    env -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_CONFIG_DIRS -u XDG_DATA_DIRS HOME="$home" \
        XDG_CURRENT_DESKTOP=GNOME "$@"
}
cp "$root/tests/data/ecg/mitbih-100-first.pcm" "$home/"
type="$(new_user xdg-mime query filetype "$home/mitbih-100-first.pcm")"
[ "$type" = application/x-wxpennant-recording ] || { echo "a .pcm file is of type \"$type\""; exit 1; }
opener="$(new_user xdg-mime query default "$type")"
[ "$opener" = pennant-review.desktop ] || { echo "$type opens in \"$opener\""; exit 1; }
# The entry's own command line, with the file for its %f.
exec_line="$(sed -n 's/^Exec=//p' /usr/share/applications/pennant-review.desktop)"
pennant_with_display bash -c '
    . "$1/scripts/x11.sh"
    log="$(mktemp)"
    ${2//%f/$3} >"$log" 2>&1 &
    app=$!
    pennant_wait_window "^mitbih-100-first\.pcm - pennant-review\$" "$app" >/dev/null ||
        { cat "$log"; exit 1; }
    kill "$app"
    rm -f "$log"' _ "$root" "$exec_line" "$home/mitbih-100-first.pcm"
rm -rf "$home"
echo "a .pcm file is $type and opens in pennant-review, which showed it"
remove
trap - EXIT
dpkg-query -W -f='${Status}' wxpennant 2>/dev/null | grep -q "ok installed" &&
    { echo "the package is still installed"; exit 1; }

[ -n "$tested_exe" ] || exit 0
echo "== Windows archive"
zip="$(ls "$dist"/wxpennant-*-windows-x86_64.zip)"
listing="$(unzip -Z1 "$zip")"
for entry in wxpennant.exe pennant-analyze.exe pennant-review.exe README.txt LICENSE.txt licences/README.txt \
    licences/wxWidgets.txt licences/mingw-w64-runtime.txt licences/gcc-runtime.txt licences/fftw.txt \
    licences/cairo.txt licences/pixman.txt licences/libpng.txt licences/zlib.txt; do
    grep -q "/$entry\$" <<<"$listing" || { echo "$zip holds no $entry"; exit 1; }
done
tested_build="$(dirname "$(dirname "$tested_exe")")"
for program in "$tested_exe" "$tested_build/tools/pennant-analyze.exe" "$tested_build/review/pennant-review.exe"; do
    in_zip="$(unzip -p "$zip" "*/$(basename "$program")" | sha256sum)"
    [ "$in_zip" = "$(sha256sum <"$program")" ] ||
        { echo "the archive's $(basename "$program") is not the one that was tested"; exit 1; }
done
setup="$(ls "$dist"/wxpennant-*-windows-x86_64-setup.exe)"
echo "ok: $(basename "$deb") ($(du -k "$deb" | cut -f1) KiB), $(basename "$zip") ($(du -k "$zip" | cut -f1) KiB)," \
    "$(basename "$setup") ($(du -k "$setup" | cut -f1) KiB)"
