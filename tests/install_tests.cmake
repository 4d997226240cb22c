# The install rules and the Debian package, checked from the built programs.
add_test(NAME install_layout COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/install_check.sh ${PROJECT_BINARY_DIR})
add_test(NAME debian_package COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/package_check.sh ${PROJECT_BINARY_DIR})
