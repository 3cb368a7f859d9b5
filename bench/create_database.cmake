# "Create database" from the large model's script against the sqlite3 shell
# running the same script in one transaction, plus a copy of the file.
tessaly_add_bench(create_database_bench ${CMAKE_CURRENT_LIST_DIR}/create_database_bench.cpp)
target_link_libraries(create_database_bench PRIVATE sqlarch_window bench_large_model)
target_compile_definitions(create_database_bench PRIVATE
  TESSALY_BIN_DIR="${TESSALY_BIN_DIR}" BENCH_DATA_DIR="${CMAKE_BINARY_DIR}/bench-data")
