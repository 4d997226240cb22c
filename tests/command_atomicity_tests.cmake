hr_add_test(command_atomicity_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/command_atomicity_test.cpp
  LIBS plain_test_main test_store_support toolkit store)
