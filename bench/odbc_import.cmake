# An ODBC import of a million rows through the SQLite3 ODBC driver against a
# minimal ODBC-to-sqlite3 copy program with the same driver and rows.
tessaly_add_bench(odbc_import_bench ${CMAKE_CURRENT_LIST_DIR}/odbc_import_bench.cpp)
target_link_libraries(odbc_import_bench PRIVATE tessaly_import_odbc tessaly_shared tessaly_dm SQLite::SQLite3)
target_compile_definitions(odbc_import_bench PRIVATE
  TESSALY_BIN_DIR="${TESSALY_BIN_DIR}" BENCH_DATA_DIR="${CMAKE_BINARY_DIR}/bench-data")
