hr_add_window_test(app_delete_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/app_delete_test.cpp)
hr_add_window_test(app_replace_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/app_replace_test.cpp)
hr_add_test(store_replace_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/plain_test_main.cpp
    ${CMAKE_CURRENT_LIST_DIR}/store_fixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/fault_file_system.cpp
    ${CMAKE_CURRENT_LIST_DIR}/delete_fixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/store_replace_test.cpp
  LIBS store)
