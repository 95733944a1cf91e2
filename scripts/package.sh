#!/usr/bin/env bash
# Builds the Debian package kelvoran_*.deb of Kelvoran and checks it with lintian.
# usage: scripts/package.sh [BUILD_DIR]   (default build-release, a Release build)
# An existing build folder keeps its settings; only the install prefix becomes /usr.
# Any lintian error fails the script; its warnings are shown.
#
#   KELVORAN_BUILD_LOCK   a lock file to hold while building (shared machines)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --with-tests
build=${1:-build-release}
lock=()
if [ -n "${KELVORAN_BUILD_LOCK:-}" ]; then
    lock=(flock "$KELVORAN_BUILD_LOCK")
fi

if [ -f "$build/CMakeCache.txt" ]; then
    cmake -S . -B "$build" -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
else
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
fi
if grep -q '^KELVORAN_SANITIZE:BOOL=ON' "$build/CMakeCache.txt"; then
    echo "$build is a sanitizer build: package an ordinary one" >&2
    exit 2
fi
"${lock[@]}" cmake --build "$build" -j"$(nproc)" >/dev/null

rm -f "$build"/kelvoran_*.deb
(cd "$build" && "${lock[@]}" cpack -G DEB >/dev/null)
package=$(ls "$build"/kelvoran_*.deb)

lintian --fail-on error "$package"
echo "$package: $(stat -c %s "$package") bytes"
