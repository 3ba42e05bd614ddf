# Each program's --version against the commit the build was made from:
#   cmake -DSOURCE_DIR=DIR -DCOMMIT=SHA -DPROJECT_VERSION=V
#         -DPROGRAMS=NAME=COMMAND,... -P version.cmake
# The build of a release (the commit whose project version none of its
# parents has) must say "NAME V" alone; the build of any later commit
# "NAME V+N.gHHHHHHH", HHHHHHH the commit's first 7 hex digits and N the
# number of commits since the release, found here from the changes of the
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
  # The changes of the project() line, newest first, each under its commit:
  # the release is the first that sets this version where the line before
  # had another one (or, in the first commit, none).
  execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SOURCE_DIR} log "--format=commit %H"
                          "-L/^project(/,+1:CMakeLists.txt" ${COMMIT}
                  OUTPUT_VARIABLE changes RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "cannot read the history of commit ${COMMIT}")
  endif()
  string(REGEX MATCHALL "commit [0-9a-f]+|\n[-+]project\\([^\n]*VERSION[ \t]+[0-9][0-9.]*"
         marks "${changes}")
  set(release "")
  set(commit "")
  set(before "")
  foreach(mark IN LISTS marks)
    if(mark MATCHES "^commit ([0-9a-f]+)$")
      set(commit ${CMAKE_MATCH_1})
      set(before "")
    elseif(mark MATCHES "^\n-.*VERSION[ \t]+([0-9.]+)$")
      set(before ${CMAKE_MATCH_1})
    elseif(mark MATCHES "^\n\\+.*VERSION[ \t]+([0-9.]+)$")
      if(CMAKE_MATCH_1 STREQUAL PROJECT_VERSION AND NOT before STREQUAL PROJECT_VERSION)
        set(release ${commit})
        break()
      endif()
    endif()
  endforeach()
  # A change seen in a shallow clone's oldest commits may be no change at all.
  execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SOURCE_DIR} rev-parse --is-shallow-repository
                  OUTPUT_VARIABLE shallow OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(shallow STREQUAL "true")
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SOURCE_DIR} rev-list --max-parents=0 ${COMMIT}
                    OUTPUT_VARIABLE boundary OUTPUT_STRIP_TRAILING_WHITESPACE)
    string(FIND "${boundary}" "${release}" at)
    if(NOT release STREQUAL "" AND NOT at EQUAL -1)
      set(release "")
    endif()
  endif()
  if(NOT release STREQUAL "")
    set(range ${release}..${COMMIT})
  elseif(shallow STREQUAL "true")
    # The release is out of this clone's reach: every commit there is past it.
    set(range ${COMMIT})
  else()
    message(FATAL_ERROR "no commit before ${COMMIT} sets version ${PROJECT_VERSION}")
  endif()
  execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SOURCE_DIR} rev-list --count ${range}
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
