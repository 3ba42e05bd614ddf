# Stands in, under ctest, for tests whose programs cannot run on this build's
# emulator: tells why in the form of a GoogleTest skip, which ctest counts as
# a skip (the test's SKIP_REGULAR_EXPRESSION) and cmake/skip-reasons.cmake
# lists with its reason.
#   cmake -DNAME=TEST -DREASON=WHY -P cannot-run.cmake
execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${NAME}: Skipped\n${REASON}\n[  SKIPPED ] ${NAME}")
