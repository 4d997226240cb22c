hr_add_test(mapped_reads_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/mapped_reads_test.cpp
  LIBS plain_test_main test_store_support store)
hr_add_test(chain_where_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/chain_where_test.cpp
  LIBS plain_test_main test_store_support store)
hr_add_test(kept_mappings_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/kept_mappings_test.cpp
  LIBS plain_test_main test_store_support store)
hr_add_test(parked_descriptors_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/parked_descriptors_test.cpp
  LIBS plain_test_main test_store_support store)
