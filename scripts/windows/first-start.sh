#!/usr/bin/env bash
# An installed Kelvoran's first start under Wine, as a new user makes it: the
# set-up window asks for the offset (0 is typed, then Enter), the offset goes
# into the registry, and the main window opens on the data folder of the user
# (schedules valid today put there first by the installed command line).
# usage: first-start.sh KELVORAN_EXE OUT_FOLDER   (Wine and DISPLAY set up by the caller)
# OUT_FOLDER receives main-window.png where ImageMagick's import is at hand.
set -euo pipefail
program=$1
out=$2
mkdir -p "$out"
cli=$(dirname "$program")/kelvoran-cli.exe
wine() { /usr/lib/wine/wine64 "$@"; }
fail() {
    echo "first start: $*" >&2
    exit 1
}

# A window manager, as on a desktop.
openbox >/dev/null 2>&1 &
manager=$!
trap 'kill "$manager" 2>/dev/null || true' EXIT

# Schedules on the air all day, every day, through next year, in the default
# data folder of an installed program (the user's).
add() {
    TZ=UTC wine "$cli" add --station "$1" --lang "$2" --from 2026-01-01 --until 2027-12-31 \
        --freq "$3" --start 00:00 --end 23:59 --programme "$4" --zone "$5" >/dev/null
}
add "Radio France Int." fr 9790 "Journal" "Africa"
add "Radio France Int." fr 11700 "Journal" "Africa"
add "BBC World Service" en 6195 "The Newsroom" "South Asia"
add "Radio Canada Int." fr 9610 "Nouvelles" "Europe"
add "Radio Romania Int." en 7345 "News and features" "Europe"
add "China Radio Int." en 13640 "Today" "Europe"

TZ=UTC wine "$program" &
running=$!
setup=$(xdotool search --sync --limit 1 --name '^Set Up$' 2>/dev/null) || fail "no set-up window"
xdotool windowactivate --sync "$setup" >/dev/null 2>&1 || xdotool windowfocus --sync "$setup"
sleep 1
xdotool type --delay 100 "0"
xdotool key Return

deadline=$((SECONDS + 60))
offset=""
while [ $SECONDS -lt $deadline ]; do
    offset=$(wine reg query 'HKCU\Software\Kelvoran\Kelvoran\TimeSet' /v UTC 2>/dev/null |
        tr -d '\r' | awk '$1 == "UTC" { print $2, $3 }')
    [ -n "$offset" ] && break
    sleep 0.5
done
# A text, as the settings store has always held it.
[ "$offset" = "REG_SZ 0" ] || fail "the registry holds no text offset 0 (\"$offset\")"
echo "the set-up stored the offset ($offset) in HKEY_CURRENT_USER\\Software\\Kelvoran\\Kelvoran\\TimeSet"

menu=$(xdotool search --sync --limit 1 --name '^Kelvoran$' 2>/dev/null) || fail "no main window"
sleep 3 # its lists fill after it is shown
if command -v import >/dev/null; then
    import -window root "$out/main-window.png"
    echo "screenshot: $out/main-window.png"
fi
echo "the main window is open (X window $menu)"
kill "$running" 2>/dev/null || true
/usr/lib/wine/wine64 taskkill /f /im kelvoran.exe >/dev/null 2>&1 || true
wait "$running" 2>/dev/null || true
