# The file layer, the database lock, and the input history's file under failing file calls.
hr_add_test(file_layer_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/file_layer_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/database_lock_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/history_file_test.cpp
  LIBS plain_test_main test_store_support views toolkit store)
