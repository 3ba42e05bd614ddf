# Read by cpack before it makes each package. Every time stamp in a package
# is the time of the source tree's last commit (SOURCE_DATE_EPOCH, unless it
# is set already), which CPack's Debian generator and the ZIP's rewrite below
# use for every member.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(COMMAND git -C "${CPACK_TASK_SOURCE_DIR}" log -1 --format=%ct
                  OUTPUT_VARIABLE task_epoch OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE task_git_failed ERROR_QUIET)
  if(NOT task_git_failed AND task_epoch MATCHES "^[0-9]+$")
    set(ENV{SOURCE_DATE_EPOCH} ${task_epoch})
  endif()
endif()

if(CPACK_GENERATOR STREQUAL "DEB")
  # The Debian-only files join the package's tree, not the plain install.
  set(CPACK_PRE_BUILD_SCRIPTS ${CPACK_TASK_SOURCE_DIR}/cmake/cpack-deb-files.cmake)
elseif(CPACK_GENERATOR STREQUAL "ZIP")
  # CPack writes the ZIP's members in the order the file system lists them;
  # the rewrite puts them in the order of their names.
  set(CPACK_POST_BUILD_SCRIPTS ${CPACK_TASK_SOURCE_DIR}/cmake/cpack-zip-sorted.cmake)
endif()
