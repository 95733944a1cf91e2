#!/usr/bin/env bash
# Builds Kelvoran for 64-bit Windows on Debian 12 (as root it installs what is
# missing): Qt and libical from Debian's source once into a cache
# (scripts/windows/toolchain.sh), then the programs and their tests with
# warnings as errors into build-windows, the programs' folder
# build-windows/bin with the DLLs and plugins they load, the installer
# build-windows/Kelvoran-VERSION-win64-setup.exe and a zip of the program
# folder for a portable copy.
#
#   KELVORAN_WINDOWS_CACHE   the cache folder (default /var/cache/kelvoran-windows)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/windows/toolchain.sh
cache=${KELVORAN_WINDOWS_CACHE:-/var/cache/kelvoran-windows}
prefix=$cache/prefix
export KELVORAN_WINDOWS_PREFIX=$prefix
build=build-windows
version=$(sed -n 's/^project(Kelvoran VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)

cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DKELVORAN_WERROR=ON -DCMAKE_PREFIX_PATH="$prefix" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake >/dev/null
cmake --build "$build" -j"$(nproc)"

# The program folder: the programs, the guide, and what they load.
x86_64-w64-mingw32-strip "$build"/bin/*.exe
python3 scripts/windows/deploy.py "$build/bin" "$prefix"

# The installed layout: bin\ and share\kelvoran\ (the licences and the offer).
stage=$build/stage
rm -rf "$stage"
mkdir -p "$stage/share/kelvoran/licenses/mingw-w64"
cp -r "$build/bin" "$stage/bin"
cp LICENSE "$stage/share/kelvoran/licenses/COPYING-Kelvoran.txt"
cp -r "$prefix/licenses/qt" "$prefix/licenses/libical" "$stage/share/kelvoran/licenses/"
cp /usr/share/doc/gcc-mingw-w64-base/copyright "$stage/share/kelvoran/licenses/mingw-w64/gcc-runtime.txt"
cp /usr/share/doc/mingw-w64-common/copyright "$stage/share/kelvoran/licenses/mingw-w64/mingw-w64.txt"
qt_version=$(sed -n 's/^qt6-base //p' "$prefix/licenses/versions.txt")
ical_version=$(sed -n 's/^libical3 //p' "$prefix/licenses/versions.txt")
configure=$(sed 's/^/    /' "$cache/stamp")
awk -v version="$version" -v qt="$qt_version" -v ical="$ical_version" -v configure="$configure" '
    { gsub(/@VERSION@/, version); gsub(/@QT_VERSION@/, qt); gsub(/@ICAL_VERSION@/, ical)
      if ($0 == "@CONFIGURE@") $0 = configure; print }' \
    scripts/windows/source-offer.txt.in >"$stage/share/kelvoran/SOURCE-OFFER.txt"
cp "$stage/share/kelvoran/SOURCE-OFFER.txt" "$stage/share/kelvoran/licenses/"

installer=$build/Kelvoran-$version-win64-setup.exe
makensis -V2 -DVERSION="$version" -DSTAGE="$PWD/$stage" -DOUTFILE="$PWD/$installer" \
    scripts/windows/installer.nsi
# A portable copy: the program folder alone (it keeps its data beside it),
# with the licences and the offer.
portable=$build/Kelvoran-$version-win64-portable.zip
rm -f "$portable"
rm -rf "$build/portable" && mkdir -p "$build/portable"
cp -r "$build/bin" "$build/portable/Kelvoran"
cp -r "$stage/share/kelvoran/licenses" "$build/portable/Kelvoran/licenses"
(cd "$build/portable" && zip -q -r -9 "../$(basename "$portable")" Kelvoran)
echo "$installer: $(stat -c %s "$installer") bytes"
echo "$portable: $(stat -c %s "$portable") bytes"
