# The Debian packages: `make package` (cpack in the build folder) makes
# tacklepad_<version>_<arch>.deb and tidesetup_<version>_<arch>.deb from the
# one build. Each depends on the shared libraries its program links, as
# dpkg-shlibdeps finds them, and on what its program loads at run time
# without linking it.

# One version for the packages and the programs: the editor's version block.
file(STRINGS ${CMAKE_SOURCE_DIR}/editor/resources/version.txt _tidebook_version REGEX "^FILEVERSION ")
if(NOT _tidebook_version MATCHES "([0-9]+),([0-9]+),([0-9]+)")
  message(FATAL_ERROR "No FILEVERSION in editor/resources/version.txt")
endif()
set(CPACK_PACKAGE_VERSION "${CMAKE_MATCH_1}.${CMAKE_MATCH_2}.${CMAKE_MATCH_3}")
# The Debian revision; packaging/debian/changelog's newest entry names the
# same version.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tidebook-tools)
set(CPACK_PACKAGE_VENDOR "Tidebook")
set(CPACK_PACKAGE_CONTACT "Tidebook developers <dev@tidebook.jp>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SOURCE tidebook-tools)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL tacklepad tidesetup)

# Both programs show their windows in the IPA font the forms ask for
# ("ＭＳ Ｐゴシック" is substituted by IPAPGothic) and load Qt's Japanese texts
# (qtbase_ja) for Qt's own dialogs and menus. Qt's window system plugin for X
# comes with libqt6gui6, which dpkg-shlibdeps finds.
set(_tidebook_runtime "fonts-ipafont-gothic, qt6-translations-l10n")

# The editor reads WebP and TIFF pictures through Qt's image-format plugins,
# which it loads at run time; the HEIF and colour-profile libraries it links
# (libheif1, liblcms2-2) come from dpkg-shlibdeps.
set(CPACK_DEBIAN_TACKLEPAD_PACKAGE_NAME tacklepad)
set(CPACK_DEBIAN_TACKLEPAD_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_TACKLEPAD_PACKAGE_DEPENDS "${_tidebook_runtime}, qt6-image-formats-plugins")
set(CPACK_COMPONENT_TACKLEPAD_DESCRIPTION
  "bitmap editor for fishing-rig diagrams and fishing-spot maps\n\
Tacklepad draws fishing-rig diagrams (swivels, sinkers, hooks, lines, arcs,\n\
arrows, text and rod templates) and fishing-spot maps (breakwaters, map\n\
symbols and text) on a 500 x 500 bitmap. It saves BMP, PNG or JPEG files,\n\
opens BMP, JPEG, PNG, HEIC, WebP, GIF and TIFF pictures (phone photos\n\
upright and in their own colours) and uses the clipboard. Its windows are\n\
in Japanese.")

# The installer opens the Firebird databases with the client library, which
# it loads by name when the first database is opened, and the embedded
# engine that the client loads in turn.
set(CPACK_DEBIAN_TIDESETUP_PACKAGE_NAME tidesetup)
set(CPACK_DEBIAN_TIDESETUP_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_TIDESETUP_PACKAGE_DEPENDS "${_tidebook_runtime}, libfbclient2, firebird3.0-server-core")
set(CPACK_COMPONENT_TIDESETUP_DESCRIPTION
  "installer and upgrader of the Tidebook fishing log\n\
Tidesetup installs the Tidebook fishing-log program (run with Wine) into a\n\
new folder, or upgrades an installation of the older Catchfile: it copies\n\
the program files, backs up and checks the Firebird databases and adds\n\
what is missing. The databases are opened with Firebird's embedded\n\
engine, so no server is needed. Its windows are in Japanese.")
include(CPack)
