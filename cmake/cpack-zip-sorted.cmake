# Run by cpack after it has made the ZIP: writes it again with its files in
# the order of their names. Every time in it is SOURCE_DATE_EPOCH, which the
# archiver takes for every member's times, written in UTC, so that the bytes
# depend on neither the file system's listing order, the files' own times
# nor the time zone.
foreach(task_zip IN LISTS CPACK_PACKAGE_FILES)
  file(GLOB_RECURSE task_members LIST_DIRECTORIES false RELATIVE ${CPACK_TOPLEVEL_DIRECTORY}
       ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*)
  list(SORT task_members)
  list(JOIN task_members "\n" task_list)
  file(WRITE ${CPACK_TOPLEVEL_DIRECTORY}/zip-members "${task_list}\n")
  file(REMOVE ${task_zip})
  execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC
                          ${CMAKE_COMMAND} -E tar cf ${task_zip} --format=zip
                          --files-from=zip-members
                  WORKING_DIRECTORY ${CPACK_TOPLEVEL_DIRECTORY}
                  COMMAND_ERROR_IS_FATAL ANY)
endforeach()
