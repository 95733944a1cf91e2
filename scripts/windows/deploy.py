#!/usr/bin/env python3
"""Puts beside the Windows programs of a folder the DLLs they load (found by
walking their imports through the Qt and MinGW folders) and the Qt plugins
they need, all stripped.

usage: deploy.py FOLDER QT_PREFIX
"""
import os
import shutil
import subprocess
import sys

OBJDUMP = "x86_64-w64-mingw32-objdump"
STRIP = "x86_64-w64-mingw32-strip"
# Plugins Qt loads at run time, which no import names: the windows of the
# system, the native style, TLS for https
# downloads, the icon and image formats.
PLUGINS = [
    "platforms/qwindows.dll",
    "styles/qwindowsvistastyle.dll",
    "tls/qschannelbackend.dll",
    "imageformats/qico.dll",
]


def imports(path):
    """The DLL names a program or DLL imports."""
    out = subprocess.run([OBJDUMP, "-p", path], check=True, capture_output=True, text=True).stdout
    return [line.split(":", 1)[1].strip() for line in out.splitlines() if "DLL Name:" in line]


def search_folders(qt_prefix):
    folders = [os.path.join(qt_prefix, "bin")]
    gcc = subprocess.run(["x86_64-w64-mingw32-g++-posix", "-print-libgcc-file-name"],
                         check=True, capture_output=True, text=True).stdout.strip()
    folders.append(os.path.dirname(gcc))
    folders.append("/usr/x86_64-w64-mingw32/lib")
    return folders


def find(name, folders):
    for folder in folders:
        for entry in os.listdir(folder) if os.path.isdir(folder) else []:
            if entry.lower() == name.lower():
                return os.path.join(folder, entry)
    return None  # a DLL of the system


def copy_stripped(source, target):
    os.makedirs(os.path.dirname(target), exist_ok=True)
    shutil.copyfile(source, target)
    subprocess.run([STRIP, "--strip-unneeded", target], check=True)


def main():
    folder, qt_prefix = sys.argv[1], sys.argv[2]
    folders = search_folders(qt_prefix)
    todo = [os.path.join(folder, name) for name in os.listdir(folder) if name.endswith(".exe")]
    for plugin in PLUGINS:
        source = os.path.join(qt_prefix, "plugins", plugin)
        target = os.path.join(folder, plugin)
        copy_stripped(source, target)
        todo.append(target)
    seen = set()
    while todo:
        for name in imports(todo.pop()):
            if name.lower() in seen:
                continue
            seen.add(name.lower())
            source = find(name, folders)
            if source:
                target = os.path.join(folder, os.path.basename(source))
                copy_stripped(source, target)
                todo.append(target)
    print(f"{folder}: {len(seen)} DLLs imported, " +
          ", ".join(sorted(n for n in os.listdir(folder) if n.lower().endswith(".dll"))))


if __name__ == "__main__":
    main()
