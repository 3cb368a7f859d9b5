# The manager window: schema tree build and the data grid over a large table,
# each against the same work done straight through the SQLite C API; the grid
# over a table without rowid against the same grid over a rowid table.
find_package(SQLite3 REQUIRED)
foreach(bench manager_tree_bench manager_grid_bench manager_grid_keyed_bench)
  tessaly_add_bench(${bench} ${CMAKE_CURRENT_LIST_DIR}/${bench}.cpp ${CMAKE_CURRENT_LIST_DIR}/manager_bench_support.cpp)
  target_link_libraries(${bench} PRIVATE sqlmgr_window SQLite::SQLite3)
  target_compile_definitions(${bench} PRIVATE TESSALY_BIN_DIR="${TESSALY_BIN_DIR}")
endforeach()

# The BLOB manager on a 256 MB BLOB against the C API and the sqlite3 shell.
tessaly_add_bench(blob_manager_bench ${CMAKE_CURRENT_LIST_DIR}/blob_manager_bench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/manager_bench_support.cpp)
target_link_libraries(blob_manager_bench PRIVATE sqlmgr_window SQLite::SQLite3)
target_compile_definitions(blob_manager_bench PRIVATE TESSALY_BIN_DIR="${TESSALY_BIN_DIR}")

# The hex view paging through a 256 MB value, against formatting its lines alone.
tessaly_add_bench(hex_view_bench ${CMAKE_CURRENT_LIST_DIR}/hex_view_bench.cpp)
target_link_libraries(hex_view_bench PRIVATE sqlmgr_window)
