# The Debian packages the program and its tests need, installed when any is
# missing. Sourced by scripts/run and scripts/test.

PENNANT_RUN_PACKAGES="build-essential cmake libwxgtk3.2-dev libfftw3-dev libcairo2-dev pkg-config
  libedf-dev help2man"
PENNANT_TEST_PACKAGES="googletest libgtest-dev libxtst-dev xvfb xauth xdotool python3
  g++-mingw-w64-x86-64 sox python3-numpy sigrok-cli imagemagick biosig-tools"
PENNANT_BENCH_PACKAGES="libbenchmark-dev xvfb xauth python3"
PENNANT_FUZZ_PACKAGES="clang libclang-rt-14-dev xvfb xauth"
PENNANT_PACKAGE_PACKAGES="dpkg-dev zip nsis"
PENNANT_PACKAGE_TEST_PACKAGES="lintian unzip xvfb xauth xdotool"
PENNANT_WINDOWS_PACKAGES="g++-mingw-w64-x86-64 dpkg-dev googletest"
PENNANT_WINDOWS_TEST_PACKAGES="wine wine64 xvfb xauth xdotool socat python3"

pennant_install() {
    local missing=()
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed" ||
            missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y "${missing[@]}"
}
