#!/usr/bin/env bash
# Installs, on Debian 12, what building and testing Kelvoran needs and is missing.
# Run as root it installs with apt-get; otherwise it prints the command to run.
set -euo pipefail

packages=(cmake make g++ qt6-base-dev libgl-dev fonts-dejavu-core)
# The radio tests talk to Hamlib's rigctld with its dummy receiver.
packages+=(libhamlib-utils)
# The fuzz targets are built with clang and its runtime.
if [ "${1:-}" = "--with-fuzz" ]; then
    packages+=(clang libclang-rt-14-dev)
fi

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q
    apt-get install -y -q --no-install-recommends "${missing[@]}"
else
    echo "Missing packages: ${missing[*]}" >&2
    echo "Install them with: sudo apt-get install ${missing[*]}" >&2
    exit 1
fi
