#!/usr/bin/env bash
# Installs a build into a temporary prefix and checks what a desktop needs of it:
# the file list, the desktop entry and the AppStream metainfo through their
# validators, and that the installed kelvoran-cli answers.
# usage: check-install.sh CMAKE BUILD_DIR APP_ID VERSION
set -uo pipefail
cmake=$1 build=$2 app_id=$3 version=$4

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

"$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
    { cat "$work/install.log" >&2; fail "cmake --install"; exit 1; }

# GNUInstallDirs may choose lib64 and the like, but not for these.
expected=(
    bin/kelvoran
    bin/kelvoran-cli
    share/applications/$app_id.desktop
    share/metainfo/$app_id.metainfo.xml
    share/icons/hicolor/scalable/apps/$app_id.svg
    share/man/man1/kelvoran.1.gz
    share/man/man1/kelvoran-cli.1.gz
    share/doc/kelvoran/ReadMe.txt
    share/doc/kelvoran/copyright
    share/kelvoran/$app_id.png
)
for size in 16 24 32 48 64 128 256; do
    expected+=("share/icons/hicolor/${size}x$size/apps/$app_id.png")
done
for file in "${expected[@]}"; do
    [ -s "$prefix/$file" ] || fail "missing or empty: $file"
done
for program in kelvoran kelvoran-cli; do
    [ -x "$prefix/bin/$program" ] || fail "not executable: bin/$program"
done

if desktop-file-validate "$prefix/share/applications/$app_id.desktop" >"$work/desktop.log" 2>&1 &&
    [ ! -s "$work/desktop.log" ]; then :; else
    cat "$work/desktop.log" >&2
    fail "desktop-file-validate"
fi
grep -qx "Exec=kelvoran" "$prefix/share/applications/$app_id.desktop" ||
    fail "the desktop entry does not start kelvoran"
grep -qx "Icon=$app_id" "$prefix/share/applications/$app_id.desktop" ||
    fail "the desktop entry does not name the icon $app_id"

appstreamcli validate --no-net "$prefix/share/metainfo/$app_id.metainfo.xml" >"$work/appstream.log" 2>&1 ||
    { cat "$work/appstream.log" >&2; fail "appstreamcli validate"; }
grep -q "<release version=\"$version\"" "$prefix/share/metainfo/$app_id.metainfo.xml" ||
    fail "the metainfo names no release $version"

# The installed command line answers on an empty data folder.
mkdir "$work/data"
if ! HOME=$work XDG_CONFIG_HOME=$work/.config "$prefix/bin/kelvoran-cli" --data-dir "$work/data" stations >"$work/cli.log" 2>&1; then
    cat "$work/cli.log" >&2
    fail "installed kelvoran-cli --data-dir DIR stations"
fi

[ "$failures" -eq 0 ] || exit 1
echo "installed and checked: ${#expected[@]} files"
