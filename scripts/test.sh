#!/usr/bin/env bash
# Installs what is missing, builds Kelvoran and runs every test: once with
# warnings as errors, once more under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --with-tests --with-fuzz
jobs=$(nproc)

# Runs every test of the build folder $1, then lists each skipped case with its
# reason and fails when one is not in tests/allowed-skips.txt (a failure of the
# tests themselves is reported too, after the list).
run_tests() {
    local status=0
    (cd "$1" && ctest --output-on-failure -j"$jobs") || status=$?
    python3 scripts/check-skips.py tests/allowed-skips.txt "$1/Testing/Temporary/LastTest.log" || status=1
    return $status
}

cmake -S . -B build-ci -DCMAKE_BUILD_TYPE=Debug -DKELVORAN_WERROR=ON >/dev/null
cmake --build build-ci -j"$jobs"
run_tests build-ci
# The Debian package of this build, checked with lintian.
bash scripts/package.sh build-ci

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DKELVORAN_WERROR=ON -DKELVORAN_SANITIZE=ON >/dev/null
cmake --build build-asan -j"$jobs"
run_tests build-asan

if [ -x scripts/fuzz.sh ]; then
    bash scripts/fuzz.sh
fi

# Windows: the cross-built programs and tests under Wine, the installer.
bash scripts/windows/test.sh
