hr_add_test(file_layer_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/file_layer_test.cpp
  LIBS plain_test_main test_store_support store)
hr_add_test(database_lock_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/database_lock_test.cpp
  LIBS plain_test_main test_store_support toolkit store)
hr_add_test(tool_file_fault_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/tool_file_faults_test.cpp
  LIBS plain_test_main test_store_support toolkit store)
hr_add_test(history_file_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/history_file_test.cpp
  LIBS plain_test_main test_store_support views)
