# The version that --version, the manual pages and the packages' names tell
# (TASK_BUILD_VERSION, kept in the cache for the scripts that check the
# packages). A release is the commit that set the project's version in the
# top-level list; its build tells that version alone. A build of a later
# commit adds "+g" and the first 7 hex digits of its commit (1.1.0+g1a2b3c4),
# a form that Debian's version order puts after the release. Outside a git
# tree, the project's version alone.
set(task_build_version ${PROJECT_VERSION})
# The commit's day (UTC), for the package changelog's entry of a build past
# the release; outside a git tree, none.
set(task_commit_day "")
find_package(Git QUIET)
if(GIT_FOUND)
  execute_process(COMMAND ${GIT_EXECUTABLE} -C ${CMAKE_SOURCE_DIR} rev-parse HEAD
                  OUTPUT_VARIABLE task_head OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE task_git_failed ERROR_QUIET)
  if(NOT task_git_failed AND task_head MATCHES "^[0-9a-f]+$")
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${CMAKE_SOURCE_DIR} log -1 --format=%H
                            -G "^project\\(" -- CMakeLists.txt
                    OUTPUT_VARIABLE task_release OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(NOT task_release STREQUAL task_head)
      string(SUBSTRING ${task_head} 0 7 task_short)
      set(task_build_version ${PROJECT_VERSION}+g${task_short})
    endif()
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${CMAKE_SOURCE_DIR} log -1 --format=%ct
                    OUTPUT_VARIABLE task_commit_time OUTPUT_STRIP_TRAILING_WHITESPACE
                    ERROR_QUIET)
    if(task_commit_time MATCHES "^[0-9]+$")
      set(task_saved_epoch "$ENV{SOURCE_DATE_EPOCH}")
      set(ENV{SOURCE_DATE_EPOCH} ${task_commit_time})
      string(TIMESTAMP task_commit_day "%Y-%m-%d" UTC)
      if(task_saved_epoch STREQUAL "")
        unset(ENV{SOURCE_DATE_EPOCH})
      else()
        set(ENV{SOURCE_DATE_EPOCH} "${task_saved_epoch}")
      endif()
    endif()
    # A new commit or a checkout configures the build again.
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${CMAKE_SOURCE_DIR} rev-parse
                            --path-format=absolute --git-path logs/HEAD
                    OUTPUT_VARIABLE task_git_log OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(task_git_log AND EXISTS ${task_git_log})
      set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${task_git_log})
    endif()
  endif()
endif()
set(TASK_BUILD_VERSION ${task_build_version} CACHE INTERNAL "the version the build tells")
set(TASK_COMMIT_DAY "${task_commit_day}" CACHE INTERNAL "the day of the build's commit")
message(STATUS "Version: ${TASK_BUILD_VERSION}")
