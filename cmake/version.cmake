# The version that --version, the manual pages and the packages' names tell
# (TASK_BUILD_VERSION, kept in the cache for the scripts that check the
# packages), and the commit the build was made from (TASK_BUILD_COMMIT, for
# the test that holds --version to it). cmake/git-version.cmake works the
# version out: a release's build tells its version alone (1.1.0), a build of
# a later commit the commits since the release and the commit
# (1.1.0+5.ge4bf390). Outside a git tree, the project's version alone; so
# too where the tree's version is not yet committed (a release being made).
include(${CMAKE_CURRENT_LIST_DIR}/git-version.cmake)
set(task_build_version ${PROJECT_VERSION})
set(task_build_commit "")
# The commit's day (UTC), for the package changelog's entry of a build past
# the release; outside a git tree, none.
set(task_commit_day "")
find_package(Git QUIET)
if(GIT_FOUND)
  execute_process(COMMAND ${GIT_EXECUTABLE} -C ${CMAKE_SOURCE_DIR} rev-parse HEAD
                  OUTPUT_VARIABLE task_head OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE task_git_failed ERROR_QUIET)
  if(NOT task_git_failed AND task_head MATCHES "^[0-9a-f]+$")
    set(task_build_commit ${task_head})
    task_git_version(${CMAKE_SOURCE_DIR} ${task_head} task_git_build_version)
    # Only where git tells the version the tree sets.
    string(FIND "${task_git_build_version}+" "${PROJECT_VERSION}+" task_at)
    if(task_at EQUAL 0)
      set(task_build_version ${task_git_build_version})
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
set(TASK_BUILD_COMMIT "${task_build_commit}" CACHE INTERNAL "the commit the build was made from")
message(STATUS "Version: ${TASK_BUILD_VERSION}")
