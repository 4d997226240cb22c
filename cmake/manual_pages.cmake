# The manual pages, gzipped as Debian ships them. housing-tool's is made by help2man from the
# built tool's own help, so the page says what the tool says; housing-register's is written by
# hand in packaging/.
find_program(HR_HELP2MAN help2man REQUIRED)
find_program(HR_GZIP gzip REQUIRED)
set(HR_MAN_DIR ${PROJECT_BINARY_DIR}/man)

add_custom_command(
  OUTPUT ${HR_MAN_DIR}/housing-tool.1
  COMMAND ${CMAKE_COMMAND} -E make_directory ${HR_MAN_DIR}
  COMMAND ${CMAKE_COMMAND} -E env HR_TOOL=$<TARGET_FILE:housing-tool>
          ${HR_HELP2MAN} --no-info --locale=C.UTF-8
          --version-string=${PROJECT_VERSION}
          "--name=check, repair, export, import and generate housing register databases"
          --include=${PROJECT_SOURCE_DIR}/packaging/housing-tool.h2m
          --output=${HR_MAN_DIR}/housing-tool.1
          ${PROJECT_SOURCE_DIR}/packaging/housing-tool-help
  DEPENDS housing-tool
          ${PROJECT_SOURCE_DIR}/packaging/housing-tool-help
          ${PROJECT_SOURCE_DIR}/packaging/housing-tool.h2m
  VERBATIM)

# -n leaves out the name and the time, so the same page gives the same bytes.
foreach(source ${PROJECT_SOURCE_DIR}/packaging/housing-register.1 ${HR_MAN_DIR}/housing-tool.1)
  cmake_path(GET source FILENAME page)
  add_custom_command(
    OUTPUT ${HR_MAN_DIR}/${page}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${HR_MAN_DIR}
    COMMAND ${HR_GZIP} -9n -c ${source} > ${HR_MAN_DIR}/${page}.gz
    DEPENDS ${source}
    VERBATIM)
  list(APPEND HR_MAN_PAGES ${HR_MAN_DIR}/${page}.gz)
endforeach()
add_custom_target(manual_pages ALL DEPENDS ${HR_MAN_PAGES})
