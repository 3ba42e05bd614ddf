# Each program's --version against the commit the build was made from:
#   cmake -DSOURCE_DIR=DIR -DCOMMIT=SHA -DPROJECT_VERSION=V
#         -DPROGRAMS=NAME=COMMAND,... -P version.cmake
# The build of a release (the commit whose project version none of its
# parents has) must say "NAME V" alone; the build of any later commit
# "NAME V+N.gHHHHHHH", HHHHHHH the commit's first 7 hex digits and N the
# number of commits since the release, found here from the history of the
# project() line. Without a commit (a tree outside git), V alone.
cmake_minimum_required(VERSION 3.25)
foreach(var SOURCE_DIR PROJECT_VERSION PROGRAMS)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "version.cmake: ${var} is not set")
  endif()
endforeach()

set(expected_tail "")
if(NOT COMMIT STREQUAL "")
  find_package(Git QUIET)
  if(NOT GIT_FOUND)
    message(FATAL_ERROR "the build was made from commit ${COMMIT}, and git is not here to read it")
  endif()
  function(version_at commit out_var)
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SOURCE_DIR} show ${commit}:CMakeLists.txt
                    OUTPUT_VARIABLE text ERROR_QUIET)
    string(REGEX MATCH "project\\([^)]*VERSION[ \t\r\n]+([0-9][0-9.]*)" found "${text}")
    set(${out_var} "${CMAKE_MATCH_1}" PARENT_SCOPE)
  endfunction()
  # The commits that changed the project() line, newest first: the release is
  # the first whose version differs from each of its parents'.
  execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SOURCE_DIR} log --format=%H --no-patch
                          "-L/^project(/,+1:CMakeLists.txt" ${COMMIT}
                  OUTPUT_VARIABLE changes OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "cannot read the history of commit ${COMMIT}")
  endif()
  string(REPLACE "\n" ";" changes "${changes}")
  set(release "")
  foreach(change IN LISTS changes)
    version_at(${change} version)
    if(NOT version STREQUAL PROJECT_VERSION)
      continue()
    endif()
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SOURCE_DIR} rev-parse ${change}^@
                    OUTPUT_VARIABLE parents OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    string(REPLACE "\n" ";" parents "${parents}")
    set(new TRUE)
    foreach(parent IN LISTS parents)
      version_at(${parent} parent_version)
      if(parent_version STREQUAL version)
        set(new FALSE)
      endif()
    endforeach()
    if(new)
      set(release ${change})
      break()
    endif()
  endforeach()
  if(release STREQUAL "")
    message(FATAL_ERROR "no commit before ${COMMIT} sets version ${PROJECT_VERSION}")
  endif()
  execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SOURCE_DIR} rev-list --count ${release}..${COMMIT}
                  OUTPUT_VARIABLE count OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT count EQUAL 0)
    string(SUBSTRING ${COMMIT} 0 7 short)
    set(expected_tail "+${count}.g${short}")
  endif()
endif()

set(wrong "")
string(REPLACE "," ";" programs "${PROGRAMS}")
foreach(entry IN LISTS programs)
  string(REGEX MATCH "^([^=]+)=(.*)$" matched "${entry}")
  set(name ${CMAKE_MATCH_1})
  execute_process(COMMAND ${CMAKE_MATCH_2} --version OUTPUT_VARIABLE said RESULT_VARIABLE status)
  # The line's end is the system's (LF, or CR LF on Windows), which the
  # rows on --version hold.
  string(REGEX REPLACE "\r?\n$" "" line "${said}")
  if(NOT status EQUAL 0 OR line STREQUAL said OR NOT line STREQUAL "${name} ${PROJECT_VERSION}${expected_tail}")
    string(REPLACE "\r" "\\r" said "${said}")
    string(REPLACE "\n" "\\n" said "${said}")
    string(APPEND wrong "${name} --version said '${said}' (status ${status}), "
           "not '${name} ${PROJECT_VERSION}${expected_tail}' and a line end\n")
  endif()
endforeach()
if(NOT wrong STREQUAL "")
  message(FATAL_ERROR "${wrong}")
endif()
message(STATUS "each program says ${PROJECT_VERSION}${expected_tail}")
