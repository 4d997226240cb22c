hr_add_window_test(app_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/app_file_commands_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/app_browse_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/app_add_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/app_history_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/app_search_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/app_grid_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/app_save_copy_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/app_checkpoint_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/window_layout_test.cpp)

hr_add_window_test(app_undo_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/app_undo_test.cpp)

# Another clerk's window, a program of its own that the refresh tests run beside theirs.
add_executable(peer_window ${CMAKE_CURRENT_LIST_DIR}/peer_window.cpp)
target_link_libraries(peer_window PRIVATE form)
target_include_directories(peer_window PRIVATE ${PROJECT_SOURCE_DIR})
hr_add_window_test(app_refresh_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/app_refresh_test.cpp)
target_compile_definitions(app_refresh_tests PRIVATE HR_PEER_WINDOW="$<TARGET_FILE:peer_window>")
add_dependencies(app_refresh_tests peer_window)
