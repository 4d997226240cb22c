# A program of its own: Qt's translations, once loaded, speak for every later test.
hr_add_test(platform_translation_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/platform_translation_test.cpp
  LIBS qt_test_main platform Qt6::Test)

# A program of its own: the focus of the first window the program shows.
hr_add_test(window_focus_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/window_focus_test.cpp
  LIBS qt_test_main form Qt6::Test)
