# The Debian package: `make package` (cpack -G DEB in the build folder).
# Its dependencies: the shared libraries the programs link, as dpkg-shlibdeps
# finds them, and what they load at run time without linking it.

# One version for the package and the programs: the editor's version block.
file(STRINGS ${CMAKE_SOURCE_DIR}/editor/resources/version.txt _tidebook_version REGEX "^FILEVERSION ")
if(NOT _tidebook_version MATCHES "([0-9]+),([0-9]+),([0-9]+)")
  message(FATAL_ERROR "No FILEVERSION in editor/resources/version.txt")
endif()
set(CPACK_PACKAGE_VERSION "${CMAKE_MATCH_1}.${CMAKE_MATCH_2}.${CMAKE_MATCH_3}")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tidebook-tools)
set(CPACK_PACKAGE_VENDOR "Tidebook")
set(CPACK_PACKAGE_CONTACT "Tidebook developers <tidebook@localhost>" CACHE STRING "Maintainer of the .deb")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Tacklepad rig and fishing-spot map editor, Tidesetup installer")
set(CPACK_PACKAGE_DESCRIPTION
  "Tacklepad draws fishing-rig diagrams and fishing-spot maps on a bitmap and\n\
saves them as BMP or PNG files. Tidesetup installs the Tidebook fishing log\n\
into a new folder or upgrades a Catchfile installation.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time: the window system plugin of Qt, the Japanese font the
# forms ask for, Qt's Japanese texts, and the Firebird client with its
# embedded engine (opened by name when the first database is opened).
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "qt6-qpa-plugins, fonts-ipafont-gothic, qt6-translations-l10n, libfbclient2, firebird3.0-server-core")
include(CPack)
