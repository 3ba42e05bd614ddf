# What the Windows ZIP holds besides the programs (which task_program puts
# into bin/): the README, the licence, the examples, and each manual page
# rendered as plain text with CR LF line ends, for any text viewer. Each
# page is the Windows text of its source (cmake/man-page.cmake).
find_program(TASK_GROFF groff REQUIRED)
set(TASK_MAN_PAGES ${TASK_PROGRAMS})
set(task_manuals)
foreach(page IN LISTS TASK_MAN_PAGES)
  set(source ${CMAKE_BINARY_DIR}/man/${page}.1)
  add_custom_command(
    OUTPUT ${source}
    COMMAND ${CMAKE_COMMAND} -DSOURCE=${CMAKE_SOURCE_DIR}/man/${page}.1 -DOUTPUT=${source}
            -DSYSTEM=windows -DVERSION=${TASK_BUILD_VERSION} -P ${CMAKE_SOURCE_DIR}/cmake/man-page.cmake
    DEPENDS ${CMAKE_SOURCE_DIR}/man/${page}.1 ${CMAKE_SOURCE_DIR}/cmake/man-page.cmake
    COMMENT "Making the Windows text of ${page}.1")
  set(text ${CMAKE_BINARY_DIR}/man/${page}.txt)
  add_custom_command(
    OUTPUT ${text}
    COMMAND sh -c "'${TASK_GROFF}' -man -Tascii -P-cbou '${source}' \
                   | sed 's/$/\\r/' > '${text}'"
    DEPENDS ${source}
    COMMENT "Rendering ${page}.1 as text"
    VERBATIM)
  list(APPEND task_manuals ${text})
endforeach()
# The README and the licence with CR LF line ends, as Windows' own text
# files have them. The examples' files stay as they are: they are the task
# files' exact bytes and what each run must give.
set(task_texts)
foreach(name README.md LICENSE)
  set(text ${CMAKE_BINARY_DIR}/text/${name})
  add_custom_command(
    OUTPUT ${text}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/text
    COMMAND sh -c "sed 's/$/\\r/' '${CMAKE_SOURCE_DIR}/${name}' > '${text}'"
    DEPENDS ${CMAKE_SOURCE_DIR}/${name}
    COMMENT "Writing ${name} with CR LF"
    VERBATIM)
  list(APPEND task_texts ${text})
endforeach()
add_custom_target(manuals ALL DEPENDS ${task_manuals} ${task_texts})
install(FILES ${task_manuals} DESTINATION manual)
install(FILES ${task_texts} DESTINATION .)
# The examples with examples\run.cmd, which checks them in a console;
# run.sh is for POSIX shells.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/examples/ DESTINATION examples PATTERN run.sh EXCLUDE)

# The ZIP: `cpack` in the build directory makes taskprograms-<version>-win64.zip.
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VERSION ${TASK_BUILD_VERSION})
set(CPACK_SYSTEM_NAME win64)
set(CPACK_PACKAGE_FILE_NAME ${PROJECT_NAME}-${TASK_BUILD_VERSION}-win64)
set(CPACK_STRIP_FILES ON)
include(CPack)
