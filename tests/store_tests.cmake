hr_add_test(store_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/record_file_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/records_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/file_set_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/slots_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/pending_records_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/chain_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/cp1251_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/quoted_text_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/text_match_test.cpp
  LIBS plain_test_main test_store_support store)
