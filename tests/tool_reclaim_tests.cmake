hr_add_test(tool_reclaim_power_cut_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/tool_reclaim_power_cut_test.cpp
  LIBS plain_test_main test_store_support toolkit store)
