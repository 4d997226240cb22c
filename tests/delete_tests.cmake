hr_add_test(delete_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/delete_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/delete_order_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/delete_long_chain_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/delete_damaged_streets_test.cpp
  LIBS plain_test_main test_store_support store)
