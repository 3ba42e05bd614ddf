# The tests of a WebAssembly build. The unit rows that run in one module run
# under run-wasi: the number tokens, the error table of the POSIX files and
# the request table's contract, which needs no exit. Those that catch a stop
# or an exit inside the test (a module has no exceptions to catch them with:
# the text files, the stop road, the checks and the heap), start child
# processes or read the sources' pages (a module sees only its current
# directory) stay with the builds for other systems. The end-to-end rows are
# the ones every build runs, by a runner built for this machine that starts
# each module under run-wasi.

add_executable(unit_tests unit/number_token_test.cpp unit/os_tables_test-posix.cpp
                          unit/requests_test-posix.cpp)
target_link_libraries(unit_tests PRIVATE task_runtime test_support GTest::gtest_main)
gtest_discover_tests(unit_tests ${task_discover_options} PROPERTIES TIMEOUT 60)

# The modules the rows run besides the programs: the tests' own and the
# twins with the plain methods; partcount's twin counts by the recursion
# (see partcount/CMakeLists.txt).
task_test_program(runaway e2e/runaway.cpp)
task_test_program(runaway_wide e2e/runaway.cpp)
target_compile_definitions(runaway_wide PRIVATE RUNAWAY_WIDE)
# The runaway, telling what its stop takes of the room kept for it below
# the stack's limit.
task_test_program(stop_room e2e/runaway.cpp e2e/stop_room-wasi.cpp)
target_compile_definitions(stop_room PRIVATE RUNAWAY_MEASURED)
task_test_program(faulting e2e/faulting.cpp e2e/faulting-wasi.cpp)
target_compile_definitions(faulting PRIVATE FAULTING_SECTION="faulting_code")

# The runner, built for this machine with its own compiler in a tree of its
# own; it takes the modules from this tree.
include(ExternalProject)
set(TASK_HOST_TESTS ${CMAKE_BINARY_DIR}/host)
ExternalProject_Add(host_runner
  SOURCE_DIR ${CMAKE_SOURCE_DIR}
  BINARY_DIR ${TASK_HOST_TESTS}
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DTASK_WERROR=ON -DTASK_GTEST_SOURCE=${TASK_GTEST_SOURCE}
  BUILD_COMMAND ${CMAKE_COMMAND} --build ${TASK_HOST_TESTS} --target e2e_tests
  BUILD_ALWAYS ON
  INSTALL_COMMAND ""
  EXCLUDE_FROM_ALL OFF)
add_dependencies(host_runner ${TASK_PROGRAMS} partcount_recursive spreadcut_literal
                 treeorder_literal runaway runaway_wide stop_room faulting)

# The second WASI engine that the rows run under besides node's own: the
# package that the page's tests pin (npm ci in tests/web installs it).
set(TASK_WASM_UTIL_DIR ${CMAKE_SOURCE_DIR}/tests/web/node_modules/@tybys/wasm-util CACHE PATH
    "The @tybys/wasm-util package that the end-to-end rows also run under")

# Each of the runner's rows is a test of its own, listed when ctest starts:
# once under node's WASI, and once more, as WasmUtil.ROW, under the second
# engine.
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/wasi-rows.cmake.in
               ${CMAKE_CURRENT_BINARY_DIR}/wasi-rows.cmake @ONLY)
set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES
             ${CMAKE_CURRENT_BINARY_DIR}/wasi-rows.cmake)
