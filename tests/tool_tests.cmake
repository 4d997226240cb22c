hr_add_test(tool_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/plain_test_main.cpp
    ${CMAKE_CURRENT_LIST_DIR}/store_fixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/fault_file_system.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tool_check_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tool_round_trip_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tool_generate_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tool_command_line_test.cpp
  LIBS toolkit store)
