#!/usr/bin/env bash
# Runs a copy of scripts/run.sh with a stand-in cmake and install-deps.sh and
# checks that it builds only the program and the command line (the program's
# target brings ReadMe.txt beside it), then starts the program with the
# arguments it was given.
# usage: check-run-script.sh SOURCE_DIR
set -uo pipefail
source_dir=$1

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

mkdir -p "$work/tree/scripts" "$work/bin"
cp "$source_dir/scripts/run.sh" "$work/tree/scripts/run.sh"
printf '#!/usr/bin/env bash\nexit 0\n' >"$work/tree/scripts/install-deps.sh"
# The stand-in cmake notes each call; a build leaves a program that says how
# it was started.
cat >"$work/bin/cmake" <<'STUB'
#!/usr/bin/env bash
echo "cmake $*" >>"$CALLS"
if [ "$1" = --build ]; then
    mkdir -p "$2/bin"
    printf '#!/usr/bin/env bash\necho "kelvoran $*"\n' >"$2/bin/kelvoran"
    chmod +x "$2/bin/kelvoran"
fi
STUB
chmod +x "$work/bin/cmake"

output=$(cd "$work" && CALLS="$work/calls" PATH="$work/bin:$PATH" bash tree/scripts/run.sh --setup 2>&1)
status=$?
[ $status -eq 0 ] || fail "run.sh ended with $status: $output"
[ "$output" = "kelvoran --setup" ] || fail "the program was not started as asked: $output"

builds=$(grep -- 'cmake --build' "$work/calls")
[ "$(echo "$builds" | wc -l)" -eq 1 ] || fail "not one build: $builds"
targets=$(echo "$builds" | sed -n 's/.*--target //p')
[ "$targets" = "kelvoran kelvoran-cli" ] ||
    fail "the build is not of the program and the command line alone: $builds"

[ $failures -eq 0 ] && echo "run.sh builds only kelvoran and kelvoran-cli, then starts the program"
exit $((failures > 0))
