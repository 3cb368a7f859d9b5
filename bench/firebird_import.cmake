# The Firebird import against a minimal copy program over the same client library.
if(TARGET tessaly_import_firebird AND TARGET fb_test_database)
  find_package(SQLite3 REQUIRED)
  tessaly_add_bench(firebird_import_bench ${CMAKE_CURRENT_LIST_DIR}/firebird_import_bench.cpp)
  target_include_directories(firebird_import_bench PRIVATE ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(firebird_import_bench PRIVATE fb_test_database tessaly_dm SQLite::SQLite3)
  target_compile_definitions(firebird_import_bench PRIVATE
    TESSALY_BIN_DIR="${TESSALY_BIN_DIR}" BENCH_DATA_DIR="${CMAKE_BINARY_DIR}/bench-data")
endif()
