hr_add_window_test(app_delete_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/app_delete_test.cpp)
hr_add_window_test(app_replace_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/app_replace_test.cpp)
hr_add_test(store_replace_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/store_replace_test.cpp
  LIBS plain_test_main test_store_support store)
