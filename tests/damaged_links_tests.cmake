hr_add_test(damaged_links_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/qt_test_main.cpp
    ${CMAKE_CURRENT_LIST_DIR}/store_fixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/window_fixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/damaged_links_test.cpp
  LIBS form toolkit Qt6::Test)
