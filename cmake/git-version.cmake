# The version a commit's build tells, worked out from git's history:
#
#   task_git_version(SOURCE_DIR COMMIT OUT_VAR)
#
# A release is the commit whose top-level CMakeLists.txt sets a project
# version that none of its parents set: its build tells that version alone
# (1.1.0). Any other edit of the project() line marks nothing. A build of a
# later commit adds the number of commits since that release and the commit,
# "+N.g" and the first 7 hex digits (1.1.0+5.ge4bf390). A commit counts more
# commits than each of its ancestors, and Debian's version order compares the
# count as a number, so a later commit's version sorts after an earlier one's
# and after the release. In a shallow clone that lacks the release, the
# count is that of the commits there (a warning says so), and no commit is
# taken for the release. OUT_VAR is left empty where git cannot tell (no
# git, no such commit, or no project version in the commit's file).
#
# Run as a script, it prints the version of one commit of a tree:
#
#   cmake -DSOURCE_DIR=DIR [-DCOMMIT=REV] -P cmake/git-version.cmake

# The version a commit's CMakeLists.txt gives project(), or "" where the commit
# or the file is not there.
function(task_version_at source_dir commit out_var)
  execute_process(COMMAND ${GIT_EXECUTABLE} -C ${source_dir} show ${commit}:CMakeLists.txt
                  OUTPUT_VARIABLE text RESULT_VARIABLE failed ERROR_QUIET)
  set(version "")
  if(NOT failed AND text MATCHES "project\\([^)]*VERSION[ \t\r\n]+([0-9][0-9.]*)")
    set(version ${CMAKE_MATCH_1})
  endif()
  set(${out_var} "${version}" PARENT_SCOPE)
endfunction()

function(task_git_version source_dir commit out_var)
  set(${out_var} "" PARENT_SCOPE)
  if(NOT GIT_EXECUTABLE)
    find_package(Git QUIET)
    if(NOT GIT_FOUND)
      return()
    endif()
  endif()
  execute_process(COMMAND ${GIT_EXECUTABLE} -C ${source_dir} rev-parse --verify -q
                          ${commit}^{commit}
                  OUTPUT_VARIABLE head OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE failed ERROR_QUIET)
  if(failed OR NOT head MATCHES "^[0-9a-f]+$")
    return()
  endif()
  task_version_at(${source_dir} ${head} version)
  if(version STREQUAL "")
    return()
  endif()
  # The commits that changed a line naming a version in the file, newest
  # first; the release is the first of them whose version is this one and
  # none of whose parents' is. In a shallow clone the oldest commits there
  # show no parents, which they may well have: none of them is taken for the
  # release.
  execute_process(COMMAND ${GIT_EXECUTABLE} -C ${source_dir} rev-parse --is-shallow-repository
                  OUTPUT_VARIABLE shallow OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  execute_process(COMMAND ${GIT_EXECUTABLE} -C ${source_dir} log --format=%H
                          "-GVERSION[ \t][ \t]*[0-9]" ${head} -- CMakeLists.txt
                  OUTPUT_VARIABLE candidates OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  string(REPLACE "\n" ";" candidates "${candidates}")
  set(release "")
  foreach(candidate IN LISTS candidates)
    task_version_at(${source_dir} ${candidate} candidate_version)
    if(NOT candidate_version STREQUAL version)
      continue()
    endif()
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${source_dir} rev-parse ${candidate}^@
                    OUTPUT_VARIABLE parents OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    string(REPLACE "\n" ";" parents "${parents}")
    set(kept FALSE)
    foreach(parent IN LISTS parents)
      task_version_at(${source_dir} ${parent} parent_version)
      if(parent_version STREQUAL version)
        set(kept TRUE)
      endif()
    endforeach()
    if(NOT kept AND (NOT parents STREQUAL "" OR NOT shallow STREQUAL "true"))
      set(release ${candidate})
      break()
    endif()
  endforeach()
  if(release STREQUAL head)
    set(${out_var} ${version} PARENT_SCOPE)
    return()
  endif()
  if(release STREQUAL "")
    # The release is out of reach (a shallow clone): every commit there is
    # past it, and the count is the least it can be.
    message(WARNING "The commit that set version ${version} is not in this clone: "
                    "the version counts only the commits that are.")
    set(range ${head})
  else()
    set(range ${release}..${head})
  endif()
  execute_process(COMMAND ${GIT_EXECUTABLE} -C ${source_dir} rev-list --count ${range}
                  OUTPUT_VARIABLE count OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  string(SUBSTRING ${head} 0 7 short)
  set(${out_var} ${version}+${count}.g${short} PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  if(NOT DEFINED SOURCE_DIR)
    message(FATAL_ERROR "git-version.cmake: SOURCE_DIR is not set")
  endif()
  if(NOT DEFINED COMMIT)
    set(COMMIT HEAD)
  endif()
  task_git_version(${SOURCE_DIR} ${COMMIT} version)
  if(version STREQUAL "")
    message(FATAL_ERROR "git-version.cmake: no version for ${COMMIT} in ${SOURCE_DIR}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo ${version})
endif()
