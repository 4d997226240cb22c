hr_add_window_test(app_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/app_file_commands_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/app_browse_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/app_add_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/app_history_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/app_search_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/window_layout_test.cpp)

hr_add_window_test(app_undo_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/app_undo_test.cpp)
