hr_add_test(platform_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/platform_grid_cells_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/platform_grid_prefixes_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/platform_string_grid_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/platform_list_box_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/platform_text_boundary_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/platform_controls_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/platform_busy_cursor_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/platform_message_box_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/platform_combo_box_typing_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/platform_list_box_selection_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/platform_banded_scroll_bars_test.cpp
  LIBS qt_test_main platform Qt6::Test)

# Not a test: draws the window's pages into PNG files for scripts/screenshot.
add_executable(window_screenshot ${CMAKE_CURRENT_LIST_DIR}/window_screenshot.cpp)
target_link_libraries(window_screenshot PRIVATE form Qt6::Test)

hr_add_test(platform_million_rows_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/platform_million_rows_test.cpp
  LIBS qt_test_main platform Qt6::Test
  LABELS million)

# The grid with chunk memory of the test's own, which fails on demand.
hr_add_test(platform_grid_short_memory_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/platform_grid_short_memory_test.cpp
  LIBS plain_test_main platform)

# A program of its own: what it sets holds for the whole process.
hr_add_test(platform_freed_memory_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/platform_freed_memory_test.cpp
  LIBS plain_test_main platform)
