#!/usr/bin/env bash
# Installs what is missing, builds Kelvoran and runs every test: once with
# warnings as errors, once more under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --with-tests --with-fuzz
jobs=$(nproc)

cmake -S . -B build-ci -DCMAKE_BUILD_TYPE=Debug -DKELVORAN_WERROR=ON >/dev/null
cmake --build build-ci -j"$jobs"
(cd build-ci && ctest --output-on-failure -j"$jobs")
# The Debian package of this build, checked with lintian.
bash scripts/package.sh build-ci

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DKELVORAN_WERROR=ON -DKELVORAN_SANITIZE=ON >/dev/null
cmake --build build-asan -j"$jobs"
(cd build-asan && ctest --output-on-failure -j"$jobs")

if [ -x scripts/fuzz.sh ]; then
    bash scripts/fuzz.sh
fi

# Windows: the cross-built programs and tests under Wine, the installer.
bash scripts/windows/test.sh
