# Start-up of the launcher against a minimal Qt program showing one window.
add_executable(bench_minimal_window ${CMAKE_CURRENT_LIST_DIR}/minimal_window.cpp)
target_link_libraries(bench_minimal_window PRIVATE Qt6::Widgets)
add_executable(launcher_startup_bench ${CMAKE_CURRENT_LIST_DIR}/launcher_startup_bench.cpp)
target_link_libraries(launcher_startup_bench PRIVATE tessaly_launcher)
target_compile_definitions(launcher_startup_bench PRIVATE
  TESSALY_BIN_DIR="${TESSALY_BIN_DIR}" MINIMAL_WINDOW="$<TARGET_FILE:bench_minimal_window>")
set_target_properties(bench_minimal_window launcher_startup_bench PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
add_dependencies(launcher_startup_bench bench_minimal_window sqlmgr sqlarch)
add_executable(bench_text_window ${CMAKE_CURRENT_LIST_DIR}/text_window.cpp)
target_link_libraries(bench_text_window PRIVATE QScintilla::QScintilla)
set_target_properties(bench_text_window PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
target_compile_definitions(launcher_startup_bench PRIVATE TEXT_WINDOW="$<TARGET_FILE:bench_text_window>")
add_dependencies(launcher_startup_bench bench_text_window)
