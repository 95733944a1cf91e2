#!/usr/bin/env bash
# Runs a cross-built Windows program under Wine (ctest's emulator for the
# Windows build). Wine hands Qt's variables to Windows programs only under a
# WINE prefix, so each QT_* variable is passed on as WINEQT_*; Qt Test prints
# its totals only with QT_FORCE_STDERR_LOGGING under Wine.
#
#   WINEPREFIX   the Wine folder (scripts/windows/test.sh makes a private one)
#   WINEPATH     where the DLLs are found
#
# The radio tests start this machine's rigctld as a Linux program (Wine runs
# one by its Z: path): it is named to them, with a folder where each daemon
# leaves its process number, and whatever daemon a test leaves behind (a crash,
# a timeout) is killed when it ends.
set -euo pipefail
export QT_FORCE_STDERR_LOGGING=1
# Each program Wine starts takes about a second: a test function that runs
# the command line for each of its many rows needs more than Qt Test's 5 minutes.
export QTEST_FUNCTION_TIMEOUT=${QTEST_FUNCTION_TIMEOUT:-1800000}
for name in $(compgen -e); do
    case $name in
    QT_*) export "WINE$name=${!name}" ;;
    esac
done
export WINEDEBUG=${WINEDEBUG:--all}
if rigctld=$(command -v rigctld); then
    export KELVORAN_RIGCTLD=$rigctld
fi
KELVORAN_RIG_PIDS=$(mktemp -d "${TMPDIR:-/tmp}/kelvoran-rigs.XXXXXX")
export KELVORAN_RIG_PIDS
leftovers() {
    local file
    for file in "$KELVORAN_RIG_PIDS"/*.pid; do
        [ -f "$file" ] && kill -9 "$(cat "$file")" 2>/dev/null
    done
    rm -rf "$KELVORAN_RIG_PIDS"
}
trap leftovers EXIT
status=0
/usr/lib/wine/wine64 "$@" || status=$?
exit "$status"
