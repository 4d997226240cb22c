hr_add_test(app_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/qt_test_main.cpp
    ${CMAKE_CURRENT_LIST_DIR}/store_fixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/window_fixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/app_file_commands_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/app_browse_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/app_add_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/app_history_test.cpp
  LIBS form Qt6::Test)
