hr_add_test(search_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/qt_test_main.cpp
    ${CMAKE_CURRENT_LIST_DIR}/store_fixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/window_fixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/app_search_test.cpp
  LIBS form Qt6::Test)
