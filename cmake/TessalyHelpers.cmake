# The link libsqlite3.so in the output folder is the default engine library.
function(tessaly_link_sqlite)
  find_library(TESSALY_SYSTEM_SQLITE NAMES libsqlite3.so.0 sqlite3 REQUIRED)
  get_filename_component(real ${TESSALY_SYSTEM_SQLITE} REALPATH)
  file(MAKE_DIRECTORY ${TESSALY_BIN_DIR})
  file(CREATE_LINK ${real} ${TESSALY_BIN_DIR}/libsqlite3.so SYMBOLIC)
endfunction()

# A tool or import plug-in: a module named exactly <name>.so that exports
# only the symbols listed in <exports_file> (one name per line).
function(tessaly_add_plugin name exports_file)
  add_library(${name} MODULE ${ARGN})
  set_target_properties(${name} PROPERTIES PREFIX "" SUFFIX ".so")
  set(map ${CMAKE_CURRENT_BINARY_DIR}/${name}.map)
  file(STRINGS ${exports_file} symbols)
  list(JOIN symbols "; " joined)
  file(WRITE ${map} "{ global: ${joined}; local: *; };\n")
  target_link_options(${name} PRIVATE
    -Wl,--version-script=${map} -Wl,--exclude-libs,ALL -Wl,--no-undefined)
  set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${map})
endfunction()

# A GoogleTest executable registered with CTest, run under the offscreen platform.
function(tessaly_add_test name)
  add_executable(${name} ${ARGN})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gmock)
  add_test(NAME ${name} COMMAND ${name})
  set(environment "QT_QPA_PLATFORM=offscreen;TESSALY_BIN_DIR=${TESSALY_BIN_DIR}")
  if(TESSALY_SANITIZE)
    list(APPEND environment
      "ASAN_OPTIONS=detect_leaks=1:check_initialization_order=1"
      "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
  endif()
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}")
endfunction()
