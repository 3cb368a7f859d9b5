# The data module's goals: table rebuild, CSV export, text result of a
# select, and the table dataset. Fixtures are made by the benches and kept
# under the build folder.
set(TESSALY_BENCH_DATA ${CMAKE_BINARY_DIR}/bench-data)
foreach(bench modify_table_bench export_csv_bench run_select_bench run_script_bench table_dataset_bench)
  tessaly_add_bench(${bench} ${CMAKE_CURRENT_LIST_DIR}/${bench}.cpp)
  target_link_libraries(${bench} PRIVATE tessaly_dm)
  target_compile_definitions(${bench} PRIVATE
    TESSALY_BIN_DIR="${TESSALY_BIN_DIR}" BENCH_DATA_DIR="${TESSALY_BENCH_DATA}")
endforeach()
# The designer's change in place runs through its own logic.
target_link_libraries(modify_table_bench PRIVATE sqlmgr_table_logic)
