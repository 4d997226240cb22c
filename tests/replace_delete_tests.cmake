hr_add_test(app_delete_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/qt_test_main.cpp
    ${CMAKE_CURRENT_LIST_DIR}/store_fixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/window_fixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/app_delete_test.cpp
  LIBS form Qt6::Test)
hr_add_test(app_replace_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/qt_test_main.cpp
    ${CMAKE_CURRENT_LIST_DIR}/store_fixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/window_fixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/app_replace_test.cpp
  LIBS form Qt6::Test)
hr_add_test(store_replace_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/plain_test_main.cpp
    ${CMAKE_CURRENT_LIST_DIR}/store_fixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/delete_fixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/store_replace_test.cpp
  LIBS store)

# Draws docs/replace-button.png: run it on a virtual X screen, as scripts/screenshot does.
add_executable(replace_button_screenshot ${CMAKE_CURRENT_LIST_DIR}/replace_button_screenshot.cpp)
target_link_libraries(replace_button_screenshot PRIVATE form Qt6::Test)
