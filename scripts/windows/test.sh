#!/usr/bin/env bash
# The Windows stage of the tests: builds Kelvoran for Windows (scripts/windows.sh),
# then, under Wine on a private X server, runs every cross-built test with
# ctest, installs and uninstalls the installer silently, starts the installed
# program as a new user would (the set-up, then the main window), and holds the
# Windows command line's data file and answers against the Linux build's.
#
#   KELVORAN_LINUX_CLI   the Linux kelvoran-cli to compare with (default
#                        build-ci/bin/kelvoran-cli, built when missing)
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
bash scripts/install-deps.sh --with-tests --with-windows
bash scripts/windows.sh
build=$root/build-windows
prefix=${KELVORAN_WINDOWS_CACHE:-/var/cache/kelvoran-windows}/prefix
version=$(sed -n 's/^project(Kelvoran VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)

# Wine takes a program's locale from the system's (the tests run the command
# line under British and French ones): they are generated where missing.
for name in en_GB.UTF-8 fr_FR.UTF-8; do
    if ! locale -a | grep -qi "^${name%.UTF-8}.utf8$"; then
        sed -i "s/^# *\($name UTF-8\)/\1/" /etc/locale.gen
        regenerate=1
    fi
done
[ -z "${regenerate:-}" ] || locale-gen >/dev/null

# A private Wine folder, X server and window manager, all gone at the end.
# Without a window manager Wine waits 2 s for one at each window it hides.
export WINEPREFIX=$build/wine
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="   # no Mono or Gecko installer at the first start
rm -rf "$WINEPREFIX"
mkdir -p "$WINEPREFIX"
display=$(( 90 + RANDOM % 100 ))
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=:$display
ready=$(mktemp -u "${TMPDIR:-/tmp}/kelvoran-openbox.XXXXXX")
for attempt in $(seq 50); do
    xdotool getmouselocation >/dev/null 2>&1 && break
    sleep 0.2
done
openbox --sm-disable --startup "touch $ready" >/dev/null 2>&1 &
openbox=$!
cleanup() {
    /usr/lib/wine/wineserver -k >/dev/null 2>&1 || true
    kill "$openbox" "$xvfb" 2>/dev/null || true
    rm -f "$ready"
}
trap cleanup EXIT
for attempt in $(seq 100); do
    [ -e "$ready" ] && break
    sleep 0.2
done
[ -e "$ready" ] || { echo "openbox did not start on :$display" >&2; exit 1; }
# ctest waits on every process it started: a wineserver started by the first
# test would keep it waiting. One that stays for the whole stage is started here.
/usr/lib/wine/wineserver -p
/usr/lib/wine/wine64 wineboot --init >/dev/null 2>&1
winepath() { /usr/lib/wine/wine64 winepath -w "$1" 2>/dev/null | tr -d '\r'; }
# The DLLs of Qt and the MinGW runtime, for the tests (the programs' folder has its own).
gcc_runtime=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")
export WINEPATH="$(winepath "$prefix/bin");$(winepath "$gcc_runtime");$(winepath /usr/x86_64-w64-mingw32/lib)"

# Wine starts its desktop process with the first program that opens a window,
# and that process would hold the test's output open to the end: it is
# started here, outside ctest.
"$root/scripts/windows/wine-run.sh" "$build/tests/tst_about.exe" -functions >/dev/null 2>&1 || true

echo "== Windows: the tests under Wine"
# Test programs that do not pass under Wine yet are listed, with what keeps
# them back, in wine-pending.txt: they are named here and left out.
pending=()
while read -r name reason; do
    [[ -z $name || $name == \#* ]] && continue
    echo "left out under Wine for now: $name ($reason)"
    pending+=("$name")
done <scripts/windows/wine-pending.txt
exclude=$(IFS='|'; echo "${pending[*]:-}")
status=0
(cd "$build" && ctest --output-on-failure -j"$(nproc)" ${exclude:+-E "^($exclude)\$"}) || status=$?
# Every skipped case with its reason; one not in the Windows list fails the stage.
python3 scripts/check-skips.py scripts/windows/allowed-skips.txt \
    "$build/Testing/Temporary/LastTest.log" || status=1
[ "$status" -eq 0 ] || exit "$status"

echo "== Windows: the installer, silently"
wine() { /usr/lib/wine/wine64 "$@"; }
wine "$(winepath "$build/Kelvoran-$version-win64-setup.exe")" /S
installed=$WINEPREFIX/drive_c/Program\ Files/Kelvoran
for file in bin/kelvoran.exe bin/kelvoran-cli.exe bin/ReadMe.txt bin/platforms/qwindows.dll \
    share/kelvoran/SOURCE-OFFER.txt Uninstall.exe; do
    [ -f "$installed/$file" ] || { echo "not installed: $file" >&2; exit 1; }
done
ls "$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Kelvoran.lnk" >/dev/null

echo "== Windows: the installed program's first start"
bash scripts/windows/first-start.sh "$installed/bin/kelvoran.exe" "$build/first-start"

echo "== Windows: the same data file and answers as on Linux"
linux_cli=${KELVORAN_LINUX_CLI:-$root/build-ci/bin/kelvoran-cli}
if [ ! -x "$linux_cli" ]; then
    cmake -S . -B build-ci -DCMAKE_BUILD_TYPE=Debug -DKELVORAN_WERROR=ON >/dev/null
    cmake --build build-ci -j"$(nproc)" --target kelvoran-cli
fi
bash scripts/windows/same-data.sh "$linux_cli" "$installed/bin/kelvoran-cli.exe" \
    "$root/tests/import/data/sked-b25.csv"

echo "== Windows: the uninstaller, silently"
wine "$(winepath "$installed/Uninstall.exe")" /S
# The uninstaller copies itself away and returns at once: wait for its end.
for _ in $(seq 1 100); do
    [ -e "$installed/bin" ] || break
    sleep 0.2
done
[ ! -e "$installed/bin" ] || { echo "the uninstaller left $installed/bin" >&2; exit 1; }
[ ! -e "$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Kelvoran.lnk" ]
echo "Windows stage passed"
