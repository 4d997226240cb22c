hr_add_window_test(search_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/app_search_test.cpp)
