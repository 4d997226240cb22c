# Its own executable: it counts every allocation of the process.
hr_add_test(slot_marks_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/slot_marks_test.cpp
  LIBS plain_test_main store)
