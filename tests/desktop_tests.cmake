# The desktop manners of the controls: busy cursor, message boxes, typing and selecting.
hr_add_test(platform_desktop_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/platform_busy_cursor_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/platform_message_box_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/platform_combo_box_typing_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/platform_list_box_selection_test.cpp
  LIBS qt_test_main platform Qt6::Test)

# A program of its own: Qt's translations, once loaded, speak for every later test.
hr_add_test(platform_translation_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/platform_translation_test.cpp
  LIBS qt_test_main platform Qt6::Test)

hr_add_test(window_focus_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/window_focus_test.cpp
  LIBS qt_test_main form Qt6::Test)
