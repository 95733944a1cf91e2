# The Debian package: `cpack -G DEB` in a build folder configured with
# -DCMAKE_INSTALL_PREFIX=/usr (scripts/package.sh does all of it).

set(KELVORAN_MAINTAINER "The Kelvoran developers <kelvoran@users.noreply.github.com>"
    CACHE STRING "Maintainer named by the Debian package and its changelog")
set(KELVORAN_DEBIAN_REVISION 1)

set(CPACK_PACKAGE_NAME kelvoran)
set(CPACK_PACKAGE_VENDOR "The Kelvoran developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "short-wave broadcast schedules")
# The summary above is the description's first line.
set(CPACK_PACKAGE_DESCRIPTION
    "Kelvoran keeps a database of international short-wave broadcast schedules
and answers the questions a listener asks at the receiver: which stations
are on the air now and on which frequencies, what is broadcast on a given
frequency, in which hours a station broadcasts, and what is on the air in a
given hour. Schedules are entered in the program or imported from the free
EiBi schedule files.
.
The command-line companion kelvoran-cli answers the same questions.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${KELVORAN_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_RELEASE ${KELVORAN_DEBIAN_REVISION})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What dpkg-shlibdeps cannot see, since Qt loads it at run time: the platform
# plugins that open windows, and the SVG icon engine.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libqt6svg6")
# Opening the guide and web pages from the About window.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
# Wayland sessions without going through XWayland (it brings Qt Quick along).
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
