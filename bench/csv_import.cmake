# The CSV import against the sqlite3 shell's .import of the same file.
tessaly_add_bench(csv_import_bench ${CMAKE_CURRENT_LIST_DIR}/csv_import_bench.cpp)
target_link_libraries(csv_import_bench PRIVATE tessaly_import_csv tessaly_dm)
target_compile_definitions(csv_import_bench PRIVATE
  TESSALY_BIN_DIR="${TESSALY_BIN_DIR}" BENCH_DATA_DIR="${CMAKE_BINARY_DIR}/bench-data")
