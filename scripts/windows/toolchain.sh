#!/usr/bin/env bash
# Builds, once, what the Windows build of Kelvoran links against: Qt's base
# modules and libical, from Debian's own source packages, with Debian's MinGW-w64
# cross compilers. The result goes into a cache outside the clone, stamped
# with the source versions and the configure lines; a matching stamp skips the
# build. Prints nothing but progress; exits non-zero on any failure.
# Debian's Qt tarball has no bundled SQLite, so Qt SQL is left out.
#
#   KELVORAN_WINDOWS_CACHE   the cache folder (default /var/cache/kelvoran-windows)
set -euo pipefail
cd "$(dirname "$0")/../.."
source=$PWD
cache=${KELVORAN_WINDOWS_CACHE:-/var/cache/kelvoran-windows}
prefix=$cache/prefix
jobs=$(nproc)

bash scripts/install-deps.sh --with-windows

# Debian's source packages: a deb-src entry of our own beside the system's.
sources=/etc/apt/sources.list.d/kelvoran-deb-src.sources
if ! apt-get source --print-uris qt6-base >/dev/null 2>&1; then
    if [ "$(id -u)" -ne 0 ]; then
        echo "Add a deb-src entry for Debian 12 (as root this script writes $sources)" >&2
        exit 1
    fi
    cat >"$sources" <<SRC
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
    apt-get update -q
fi

qt_version=$(apt-cache showsrc qt6-base | sed -n 's/^Version: //p' | sort -V | tail -1)
ical_version=$(apt-cache showsrc libical3 | sed -n 's/^Version: //p' | sort -V | tail -1)

qt_features=(-release -opensource -confirm-license -xplatform win32-g++ -qt-host-path /usr
    -nomake examples -nomake tests -no-feature-tabletevent -qt-freetype -qt-zlib -qt-libpng
    -qt-libjpeg -qt-pcre -qt-harfbuzz -no-dbus -no-feature-printsupport -no-feature-concurrent
    -no-feature-xml -no-feature-sql -no-feature-testlib_selfcover)
ical_options=(-DSTATIC_ONLY=ON -DICAL_GLIB=OFF -DICAL_BUILD_DOCS=OFF -DGOBJECT_INTROSPECTION=OFF
    -DLIBICAL_BUILD_TESTING=OFF -DICAL_BUILD_TESTING=OFF -DUSE_BUILTIN_TZDATA=ON -DCMAKE_DISABLE_FIND_PACKAGE_ICU=ON
    -DCMAKE_DISABLE_FIND_PACKAGE_BDB=ON -DCMAKE_BUILD_TYPE=Release)
stamp="qt6-base $qt_version ${qt_features[*]}
libical3 $ical_version ${ical_options[*]}"

if [ -f "$cache/stamp" ] && [ "$(cat "$cache/stamp")" = "$stamp" ]; then
    echo "Qt and libical for Windows: up to date in $cache"
    exit 0
fi

rm -rf "$cache"
mkdir -p "$cache/src" "$prefix"
export KELVORAN_WINDOWS_PREFIX=$prefix
toolchain=$source/cmake/mingw-w64.cmake

echo "Fetching the source of qt6-base $qt_version and libical3 $ical_version"
# Only the upstream tarballs are used (Debian's patches are for its own build),
# so a mirror missing a package's Debian part is no obstacle.
for package in qt6-base="$qt_version" libical3="$ical_version"; do
    (cd "$cache/src" && apt-get source -q --download-only "$package" >/dev/null 2>&1) || true
done
for name in qt6-base libical3; do
    tarball=$(ls "$cache/src/${name}_"*.orig.tar.* 2>/dev/null | head -1)
    if [ -z "$tarball" ]; then
        echo "Could not fetch the source of $name from Debian's archive" >&2
        exit 1
    fi
    mkdir -p "$cache/src/$name"
    tar -xf "$tarball" -C "$cache/src/$name" --strip-components=1
done

echo "Building libical $ical_version for Windows"
ical_src=$cache/src/libical3
cmake -S "$ical_src" -B "$cache/build-libical" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_INSTALL_PREFIX="$prefix" "${ical_options[@]}" >"$cache/libical.log" 2>&1
cmake --build "$cache/build-libical" -j"$jobs" >>"$cache/libical.log" 2>&1
cmake --install "$cache/build-libical" >>"$cache/libical.log" 2>&1

echo "Building Qt $qt_version for Windows (about 45 minutes on two cores; log in $cache/qt.log)"
qt_src=$cache/src/qt6-base
mkdir -p "$cache/build-qt"
(cd "$cache/build-qt" && "$qt_src/configure" -prefix "$prefix" "${qt_features[@]}" -- \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    >"$cache/qt.log" 2>&1)
cmake --build "$cache/build-qt" --parallel "$jobs" >>"$cache/qt.log" 2>&1
cmake --install "$cache/build-qt" >>"$cache/qt.log" 2>&1

# The sources and build trees are not needed once installed; the licence texts are.
mkdir -p "$prefix/licenses/qt" "$prefix/licenses/libical"
cp "$qt_src"/LICENSES/* "$prefix/licenses/qt/" 2>/dev/null || cp "$qt_src"/LICENSE.* "$prefix/licenses/qt/"
cp "$ical_src"/LICENSE* "$ical_src"/COPYING* "$prefix/licenses/libical/" 2>/dev/null || true
printf '%s\n%s\n' "qt6-base $qt_version" "libical3 $ical_version" >"$prefix/licenses/versions.txt"
rm -rf "$cache/build-qt" "$cache/build-libical" "$cache/src"
printf '%s\n' "$stamp" >"$cache/stamp"
echo "Qt and libical for Windows: built into $cache"
