hr_add_test(sample_town_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/sample_town_test.cpp
  LIBS plain_test_main toolkit store)
target_compile_definitions(sample_town_test PRIVATE HR_SAMPLE_DATA="${CMAKE_SOURCE_DIR}/data")
