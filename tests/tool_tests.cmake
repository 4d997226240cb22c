hr_add_test(tool_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/tool_check_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tool_round_trip_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tool_generate_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tool_command_line_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tool_town_writer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tool_import_writer_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tool_import_text_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tool_import_readers_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tool_reclaim_siblings_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tool_repair_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tool_manners_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tool_file_faults_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tool_outside_files_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tool_exits_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sample_town_test.cpp
  LIBS plain_test_main test_store_support toolkit store)
target_compile_definitions(tool_tests PRIVATE HR_SAMPLE_DATA="${CMAKE_SOURCE_DIR}/data")

# Twenty thousand districts in one chain: the TIMEOUT only catches a return of the quadratic
# import, which took half an hour.
hr_add_test(tool_import_long_chain_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/tool_import_long_chain_test.cpp
  LIBS plain_test_main test_store_support toolkit store
  TIMEOUT 300)
