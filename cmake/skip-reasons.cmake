# Run by ctest after the tests (CTEST_CUSTOM_POST_TEST, written by the
# top-level list into the build's CTestCustom.cmake): lists every skipped
# test with the reason it gave, which ctest itself shows nowhere but in its
# log.
#   cmake -DLOG=BUILD/Testing/Temporary/LastTest.log -P skip-reasons.cmake
cmake_minimum_required(VERSION 3.25)
# While the post-test command runs, ctest is still writing this run's log
# under the name with .tmp added, and the plain name holds the run before.
if(DEFINED LOG AND EXISTS "${LOG}.tmp")
  set(LOG "${LOG}.tmp")
endif()
if(NOT DEFINED LOG OR NOT EXISTS "${LOG}")
  return()
endif()
file(READ "${LOG}" log)
string(REPLACE "\r" "" log "${log}")
# A skip in GoogleTest's output: "FILE:LINE: Skipped", the reason's lines,
# then "[  SKIPPED ] SUITE.NAME (N ms)".
set(mark ": Skipped\n")
set(end_mark "\n[  SKIPPED ] ")
string(LENGTH "${mark}" mark_length)
string(LENGTH "${end_mark}" end_length)
set(lines "")
while(TRUE)
  string(FIND "${log}" "${mark}" at)
  if(at EQUAL -1)
    break()
  endif()
  math(EXPR at "${at} + ${mark_length}")
  string(SUBSTRING "${log}" ${at} -1 log)
  string(FIND "${log}" "${end_mark}" end)
  if(end EQUAL -1)
    break()
  endif()
  string(SUBSTRING "${log}" 0 ${end} reason)
  math(EXPR end "${end} + ${end_length}")
  string(SUBSTRING "${log}" ${end} -1 log)
  string(REGEX MATCH "^[^ \n]+" name "${log}")
  string(STRIP "${reason}" reason)
  string(REPLACE "\n" " " reason "${reason}")
  if(reason STREQUAL "")
    set(reason "(no reason given)")
  endif()
  string(APPEND lines "  ${name}: ${reason}\n")
endwhile()
if(NOT lines STREQUAL "")
  message("The skipped tests and their reasons:\n${lines}")
endif()
