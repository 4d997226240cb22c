# `cpack` builds a Debian package of what cmake/install.cmake installs.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME housing-register)
set(CPACK_PACKAGE_VERSION 1.0.0)
set(CPACK_PACKAGE_CONTACT "Housing register developers <housing-register@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Register of a town's housing stock")
set(CPACK_PACKAGE_DESCRIPTION
    "A desktop register of a town's districts, housing offices, streets and houses, kept in a database of four linked record files, with a Russian window and the command-line housing-tool (check, reclaim, export, import, generate).")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# The libraries come from dpkg-shlibdeps; the standard dialogs need Qt's Russian texts besides.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS qt6-translations-l10n)
include(CPack)
