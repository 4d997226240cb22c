hr_add_test(delete_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/plain_test_main.cpp
    ${CMAKE_CURRENT_LIST_DIR}/store_fixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/fault_file_system.cpp
    ${CMAKE_CURRENT_LIST_DIR}/delete_fixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/delete_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/delete_order_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/delete_long_chain_test.cpp
  LIBS store)
