# Cross-building for 64-bit Windows with Debian's MinGW-w64 compilers (the
# posix thread model, which std::thread and Qt need).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
# Where Qt and libical for Windows are installed (scripts/windows/toolchain.sh).
if(DEFINED ENV{KELVORAN_WINDOWS_PREFIX})
    set(KELVORAN_WINDOWS_PREFIX $ENV{KELVORAN_WINDOWS_PREFIX})
else()
    set(KELVORAN_WINDOWS_PREFIX /var/cache/kelvoran-windows/prefix)
endif()
list(APPEND CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${KELVORAN_WINDOWS_PREFIX})
# pkg-config reads the Windows libraries' files, never the host's.
set(ENV{PKG_CONFIG_LIBDIR} ${KELVORAN_WINDOWS_PREFIX}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# Tests and programs built here run under Wine (scripts/windows/wine-run.sh).
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/windows/wine-run.sh)
