# `cpack` builds a Debian package of what cmake/install.cmake installs. Configure with HR_TESTS
# and HR_BENCHMARKS off for it: cpack first builds every target of the build it packages.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME housing-register)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# The address stands until the project has one of its own; the changelog and copyright in
# packaging/ name the same.
set(CPACK_PACKAGE_CONTACT "Housing register developers <housing-register@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Register of a town's housing stock")
# Debian shows the description as written: lines of at most 80 characters.
set(CPACK_PACKAGE_DESCRIPTION "A desktop register of a town's districts, housing offices, streets and
houses, kept in a database of four linked record files, with a Russian
window and the command-line housing-tool (check, reclaim, export, import,
generate).")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# The libraries come from dpkg-shlibdeps; the standard dialogs need Qt's Russian texts besides.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS qt6-translations-l10n)
include(CPack)
