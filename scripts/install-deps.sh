#!/usr/bin/env bash
# Installs, on Debian 12, what building and testing Kelvoran needs and is missing.
# Run as root it installs with apt-get; otherwise it prints the command to run.
set -euo pipefail

# usage: install-deps.sh [--with-tests] [--with-fuzz]
# libsqlite3-dev: the benchmark holds the on-air filter against SQLite.
# libical-dev and pkg-config: the iCalendar export (Qt D-Bus comes with qt6-base-dev).
packages=(cmake make g++ pkg-config qt6-base-dev libgl-dev fonts-dejavu-core libsqlite3-dev libical-dev)
for option in "$@"; do
    case $option in
    # The install test and the package: the desktop entry's and the metainfo's
    # validators, dpkg-shlibdeps and file (used by cpack), lintian.
    # The radio tests talk to Hamlib's rigctld with its dummy receiver.
    # tst_activewindow needs a window manager: openbox on a private Xvfb; the
    # reminder tests start a private session bus with dbus-daemon. Noto Sans Mono,
    # common on desktops, is the monospace font Qt calls proportional. The
    # full-disk case mounts a small tmpfs in a namespace of its own (unshare,
    # mount) and compares files with cmp; the cases of another user run
    # commands with runuser. Python checks the skipped cases after each run.
    # tst_program_start presses keys in the program's windows with xdotool
    # and reads a dialog's owner with xprop (x11-utils).
    --with-tests) packages+=(desktop-file-utils appstream dpkg-dev file lintian libhamlib-utils xvfb openbox dbus-daemon fonts-noto-mono
        util-linux mount diffutils python3 xdotool x11-utils) ;;
    # The fuzz targets are built with clang and its runtime.
    --with-fuzz) packages+=(clang libclang-rt-14-dev) ;;
    # The Windows build: the MinGW-w64 cross compilers, Qt's host tools, dpkg-dev
    # for Debian's source packages, ninja for Qt's build, NSIS for the installer,
    # zip for the portable copy, Wine and Xvfb for the tests.
    --with-windows) packages+=(g++-mingw-w64-x86-64-posix mingw-w64-tools qt6-base-dev-tools dpkg-dev ninja-build
        nsis zip wine64 xvfb xauth xdotool openbox python3 locales) ;;
    *) echo "unknown option $option" >&2; exit 2 ;;
    esac
done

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
