# The cross-build's tests run under wine, in a prefix of the build tree's own
# (made once, at configure time). One wine server and the prefix's services
# stay up for the whole test run, started by a fixture rather than by a
# test: a wine process that starts while the last server winds down now and
# then fails to start, and services started by a test would hold its output
# open until they end.
if(NOT EXISTS ${TASK_WINEPREFIX}/system.reg)
  message(STATUS "Making the wine prefix ${TASK_WINEPREFIX}")
  execute_process(COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} wineboot -i OUTPUT_QUIET ERROR_QUIET)
endif()
find_program(TASK_WINESERVER NAMES wineserver64 wineserver PATHS /usr/lib/wine REQUIRED)
set(wine_env "export WINEPREFIX='${TASK_WINEPREFIX}' WINEDEBUG=-all")
add_test(NAME wine_start
         COMMAND sh -c "${wine_env}; exec </dev/null >/dev/null 2>&1; \
                        '${TASK_WINESERVER}' -p; '${TASK_WINE}' wineboot")
add_test(NAME wine_stop COMMAND sh -c "${wine_env}; '${TASK_WINESERVER}' -k || true")
set_tests_properties(wine_start PROPERTIES FIXTURES_SETUP wine)
set_tests_properties(wine_stop PROPERTIES FIXTURES_CLEANUP wine)
set(TASK_TEST_FIXTURE FIXTURES_REQUIRED wine)

# Each program as a command of the build host, for the examples' script.
task_host_commands(wine "${wine_env}\n" "sh '${CMAKE_CURRENT_LIST_DIR}/wine-run' '${TASK_WINE}'")

# wine-run's rule against a fake wine: only a start that wine failed is
# made again.
add_test(NAME wine_run_rule COMMAND sh ${CMAKE_SOURCE_DIR}/tests/wine-run-rows.sh
                                    ${CMAKE_CURRENT_LIST_DIR}/wine-run)
