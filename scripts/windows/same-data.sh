#!/usr/bin/env bash
# The same data file on both systems: the Linux and the Windows command line
# each import the same season file; the two data files must be the same bytes,
# and each program must give the same answers from either file.
# usage: same-data.sh LINUX_CLI WINDOWS_CLI SEASON_FILE   (Wine set up by the caller)
set -euo pipefail
linux=$1
windows=$2
season=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/linux" "$work/windows" "$work/home"
winepath() { /usr/lib/wine/wine64 winepath -w "$1" 2>/dev/null | tr -d '\r'; }
on_linux() { HOME=$work/home XDG_CONFIG_HOME=$work/home/config LC_ALL=C.UTF-8 TZ=UTC "$linux" "$@"; }
on_windows() {
    KELVORAN_SETTINGS=$(winepath "$work/home/windows.ini") LC_ALL=C.UTF-8 TZ=UTC \
        /usr/lib/wine/wine64 "$windows" "$@" | tr -d '\r'
}

on_linux --data-dir "$work/linux" import "$season" --season B25 >/dev/null
on_windows --data-dir "$(winepath "$work/windows")" import "$(winepath "$season")" --season B25 >/dev/null
cmp "$work/linux/Kelvo.Dat" "$work/windows/Kelvo.Dat"
echo "the two data files are the same $(stat -c %s "$work/linux/Kelvo.Dat") bytes"

# The answers, without the folder each names in its own way.
questions=("on-air --json --date 2026-01-15 --time 20:46" "freq 5995 --date 2026-01-15"
    "hour 6 --date 2026-01-15" "stations")
for question in "${questions[@]}"; do
    read -r -a words <<<"$question"
    on_linux --data-dir "$work/linux" "${words[@]}" | { grep -v '"dataFolder"' || true; } >"$work/expected"
    for folder in windows linux; do
        on_windows --data-dir "$(winepath "$work/$folder")" "${words[@]}" |
            { grep -v '"dataFolder"' || true; } >"$work/got"
        if ! cmp -s "$work/expected" "$work/got"; then
            echo "kelvoran-cli $question on the $folder file answers differently on Windows:" >&2
            diff "$work/expected" "$work/got" | head -20 >&2
            exit 1
        fi
    done
    echo "same answer: $question ($(wc -l <"$work/expected") lines)"
done
