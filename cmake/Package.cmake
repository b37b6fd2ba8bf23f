# The Debian package of the installed game, made by CPack's DEB generator: `cpack -G DEB` in a build
# configured with VANTOREL_DEBIAN_LAYOUT=ON and the prefix /usr (scripts/package.sh does both).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vantorel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Zembrik Vantorel developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "arcade game: defend six cities against falling missiles")
set(CPACK_PACKAGE_DESCRIPTION "Zembrik Vantorel is a small single-player arcade game. Enemy missiles fall in
straight lines on six cities and three bases; you steer a cross-hair and fire
interceptors from the three bases. Every missile caught in a blast bursts in
turn, so explosions chain. Lose the last city and the game is over.")
# vantorel_<version>_<architecture>.deb
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VANTOREL_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${VANTOREL_HOMEPAGE}")
# The libraries come from dpkg-shlibdeps, which reads what the executable links; the font is found
# through fontconfig at run time, so no library names it.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# The install rules strip the executable themselves (cmake/InstallPaths.cmake), as Debian does.
# Installed with DESTDIR, so that the install rules see the prefix /usr itself and write it into
# the desktop entry and the manual page.
set(CPACK_SET_DESTDIR ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
include(CPack)
