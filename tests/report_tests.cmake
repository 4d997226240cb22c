# The store's one walk, the housing-stock report's totals and formats, the tool's report command
# and the report window.
hr_add_test(hierarchy_walk_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/hierarchy_walk_test.cpp
  LIBS plain_test_main test_store_support store)

hr_add_test(report_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/report_totals_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/report_tool_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/report_town.cpp
  LIBS qt_test_main test_store_support toolkit store)

hr_add_window_test(report_window_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/report_window_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/report_town.cpp)

# Pictures of the report window and of a saved PDF's first page for the README: run by hand
# (see the README), not by CTest.
add_executable(report_screenshot ${CMAKE_CURRENT_LIST_DIR}/report_screenshot.cpp)
target_link_libraries(report_screenshot PRIVATE form Qt6::Test)
