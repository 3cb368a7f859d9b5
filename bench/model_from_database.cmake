# "Model from database" on a schema of many tables against the sqlite3 shell
# reading the same pragmas.
tessaly_add_bench(model_from_database_bench ${CMAKE_CURRENT_LIST_DIR}/model_from_database_bench.cpp)
target_link_libraries(model_from_database_bench PRIVATE sqlarch_window)
target_compile_definitions(model_from_database_bench PRIVATE
  TESSALY_BIN_DIR="${TESSALY_BIN_DIR}" BENCH_DATA_DIR="${CMAKE_BINARY_DIR}/bench-data")
