# A Debian package of the desktop program: in the build directory,
#
#   cpack -G DEB
#
# makes zyvqwk_VERSION_ARCH.deb. Its dependencies come from the libraries the
# programs link (dpkg-shlibdeps); the archivers it may run are recommended.
set(CPACK_PACKAGE_NAME zyvqwk)
set(CPACK_PACKAGE_VENDOR "The Zyvqwk developers")
set(CPACK_PACKAGE_CONTACT "developers@zyvqwk.org")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "offline reader for QWK bulletin-board mail packets")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The project's address, as README.md, LICENSE and the metainfo give it.
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The Zyvqwk developers <developers@zyvqwk.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION mail)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "unzip, zip")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Zyvqwk reads the QWK mail packets of bulletin-board systems offline: its\n"
    "message areas, message lists and read window, replies with quoting, tag\n"
    "lines and an address book, and the reply packet to send back to the board.\n"
    "It unpacks and packs packets itself, or with the archivers the user names.")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Debian keeps manual pages and the changelog compressed.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/CompressDocs.cmake)
include(CPack)
