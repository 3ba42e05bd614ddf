# Makes a manual page readable in a browser from the page as it is
# installed (made by man-page.cmake):
#   cmake -DSOURCE=FILE.1 -DOUTPUT=FILE.html -DGROFF=groff -P man-html.cmake
# The formatter's line with the time it ran is dropped, so that the same
# page always gives the same file.
cmake_minimum_required(VERSION 3.25)
foreach(var SOURCE OUTPUT GROFF)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "man-html.cmake: ${var} is not set")
  endif()
endforeach()
execute_process(COMMAND ${GROFF} -man -Thtml ${SOURCE}
                OUTPUT_VARIABLE html RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0 OR NOT errors STREQUAL "")
  message(FATAL_ERROR "man-html.cmake: ${GROFF} on ${SOURCE} failed (${status}): ${errors}")
endif()
string(REGEX REPLACE "<!-- CreationDate:[^\n]*-->\n" "" html "${html}")
file(WRITE ${OUTPUT} "${html}")
