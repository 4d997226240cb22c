hr_add_test(journal_recovery_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/journal_format_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/journal_recovery_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/journal_shared_siblings_test.cpp
  LIBS plain_test_main test_store_support toolkit store)
