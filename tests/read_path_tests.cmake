# Reads and writes through memory maps, parked descriptors, and walks that read only what they need
# or several chains at once.
hr_add_test(read_path_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/mapped_reads_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/chain_where_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/house_chains_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/kept_mappings_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/parked_descriptors_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/file_shape_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/held_names_test.cpp
  LIBS plain_test_main test_store_support store)
