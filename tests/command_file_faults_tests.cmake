hr_add_test(command_file_faults_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/command_file_faults_test.cpp
  LIBS plain_test_main test_store_support toolkit store)
