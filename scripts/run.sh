#!/usr/bin/env bash
# Installs what is missing, builds Kelvoran and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release >/dev/null
# Only what it starts (the program brings its ReadMe.txt); scripts/test.sh builds the rest.
cmake --build build-release -j"$(nproc)" --target kelvoran kelvoran-cli
if [ -x build-release/bin/kelvoran ]; then
    exec build-release/bin/kelvoran "$@"
else
    exec build-release/bin/kelvoran-cli on-air "$@"
fi
