hr_add_test(command_syncs_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/plain_test_main.cpp
    ${CMAKE_CURRENT_LIST_DIR}/store_fixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/fault_file_system.cpp
    ${CMAKE_CURRENT_LIST_DIR}/command_syncs_test.cpp
  LIBS toolkit store)
