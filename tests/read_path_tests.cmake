foreach(name mapped_reads chain_where kept_mappings parked_descriptors)
  hr_add_test(${name}_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/${name}_test.cpp
    LIBS plain_test_main test_store_support store)
endforeach()
