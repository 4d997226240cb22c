hr_add_test(damaged_links_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/damaged_links_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/file_identity_test.cpp
  LIBS qt_test_main test_window_support form toolkit Qt6::Test)
