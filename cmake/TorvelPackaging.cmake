# `cpack -G DEB` in the build directory makes torvel_<version>_<arch>.deb, for
# /usr, with its library dependencies computed from the binary by
# dpkg-shlibdeps (Qt's X11 platform and SVG plugins come with the libraries it
# finds). What the binary loads by name and no library brings is listed by hand.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME torvel)
set(CPACK_PACKAGE_VENDOR "Torvel developers")
set(CPACK_PACKAGE_CONTACT "Torvel developers <torvel@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Wakes you before your stop")
set(CPACK_PACKAGE_DESCRIPTION
    "Pick a destination on the map and start a trip: Torvel follows your position and rings as soon as you are closer than the radius you chose. It works offline with a built-in map and place list, on Linux desktops and phones.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# CPack asks dpkg for the architecture, which is the build machine's: a cross
# build names its target's. dpkg-shlibdeps then needs DEB_HOST_ARCH=arm64 in
# cpack's environment to read the arm64 binary (scripts/test-arm64.sh).
if(CMAKE_CROSSCOMPILING AND CMAKE_SYSTEM_PROCESSOR STREQUAL "aarch64")
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
endif()
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Wayland's platform plugin, for phones and Wayland desktops.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
include(CPack)
