#!/usr/bin/env bash
# Runs scripts/check-skips.py on small logs: every skip is listed with its
# reason, an allowed one passes, any other fails the run, and an allowed skip
# bound to the user counts only for that user.
# usage: check-skips-test.sh SOURCE_DIR
set -uo pipefail
checker="$1/scripts/check-skips.py"
data="$1/tests/scripts/data"
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# expect CODE "TEXT..." -- ARGUMENTS: the checker's exit code is CODE and its
# output holds each TEXT.
expect() {
    local code=$1 texts=() output status
    shift
    while [ "$1" != "--" ]; do
        texts+=("$1")
        shift
    done
    shift
    output=$(python3 "$checker" "$@" 2>&1)
    status=$?
    [ $status -eq "$code" ] || fail "check-skips.py $* ended with $status, not $code: $output"
    for text in "${texts[@]}"; do
        grep -qF -- "$text" <<<"$output" || fail "check-skips.py $* did not say \"$text\": $output"
    done
}

allowed="$data/allowed-skips.txt"
expect 0 "tst_pictures: TestPictures::picture(): set KELVORAN_PICTURE=FILE.png" \
    "tst_styles: TestStyles::lit(Windows' style (vista)): Windows' own style is not here" \
    "2 skipped cases as root, 0 not in" \
    -- --user root "$allowed" "$data/allowed.log"
# An allowed skip beside two others: both others are named, with their reasons.
expect 1 "allowed by $allowed:3: tst_styles: TestStyles::lit(Windows' style)" \
    "SKIPPED, NOT ALLOWED: tst_styles: TestStyles::lit(dark desktop): no dark palette (here)" \
    "SKIPPED, NOT ALLOWED: tst_cli_safety: TestCliSafety::initTestCase(): no unshare" \
    "3 skipped cases as root, 2 not in" \
    -- --user root "$allowed" "$data/unexpected.log"
# Logs are read one after the other.
expect 1 "5 skipped cases as root, 2 not in" -- --user root "$allowed" "$data/allowed.log" "$data/unexpected.log"
# A skip allowed only to a user other than root.
expect 0 "allowed by $allowed:4" -- --user other "$allowed" "$data/owner.log"
expect 1 "SKIPPED, NOT ALLOWED: tst_owner: TestOwner::ownerKept(read-only)" -- --user root "$allowed" "$data/owner.log"
# A log without skips; an allowed skip without its reason; a log that is not there.
expect 0 "0 skipped cases" -- --user root "$allowed" "$allowed"
expect 2 "bad-allowed-skips.txt:1" -- --user root "$data/bad-allowed-skips.txt" "$data/allowed.log"
expect 2 "no-such.log" -- --user root "$allowed" "$data/no-such.log"

[ $failures -eq 0 ] && echo "check-skips.py lists every skip and fails on one not allowed"
exit $((failures > 0))
