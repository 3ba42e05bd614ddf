# The page that runs the programs in a browser, made in build/wasi/web: the
# page and its scripts (web/), the programs' modules, each program's manual
# page as HTML (manual/), and the shipped examples with an index,
# examples/index.json, from which the page takes everything it knows of the
# programs: their names, their task files, the line on what each computes
# (its manual page's name line) and their examples. Serve the directory as
# it is (python3 -m http.server).
set(TASK_WEB_DIR ${CMAKE_BINARY_DIR}/web)
find_program(TASK_GROFF groff REQUIRED)
# groff's HTML output is a package of its own on Debian.
find_program(TASK_GROHTML post-grohtml)
if(NOT TASK_GROHTML)
  message(FATAL_ERROR "The page's manual pages need groff's HTML output, post-grohtml "
                      "(on Debian: apt-get install groff)")
endif()

# A text as a JSON string.
function(task_json_string out text)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  set(${out} "\"${text}\"" PARENT_SCOPE)
endfunction()

set(web_programs "")
set(web_examples "")
set(web_copies "")
set(web_manuals "")
foreach(program IN LISTS TASK_PROGRAMS)
  list(GET TASK_FILES_${program} 0 input)
  list(GET TASK_FILES_${program} 1 output)
  # The manual page's name line: "NAME \- what it computes".
  set(page ${CMAKE_SOURCE_DIR}/man/${program}.1)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${page})
  file(READ ${page} man_text)
  if(NOT man_text MATCHES "\n\\.SH NAME\n[^\n]* \\\\- ([^\n]*)")
    message(FATAL_ERROR "${page}: no name line")
  endif()
  task_json_string(summary "${CMAKE_MATCH_1}")
  list(APPEND web_programs
       "    {\"name\": \"${program}\", \"input\": \"${input}\", \"output\": \"${output}\", \"summary\": ${summary}, \"manual\": \"manual/${program}.html\"}")

  file(GLOB example_dirs LIST_DIRECTORIES true ${CMAKE_SOURCE_DIR}/examples/${program}/*)
  list(SORT example_dirs)
  foreach(dir IN LISTS example_dirs)
    if(NOT IS_DIRECTORY ${dir} OR NOT EXISTS ${dir}/status.expected)
      continue()
    endif()
    get_filename_component(name ${dir} NAME)
    file(READ ${dir}/status.expected status)
    string(STRIP "${status}" status)
    list(APPEND web_examples
         "    {\"program\": \"${program}\", \"name\": \"${name}\", \"status\": ${status}}")
  endforeach()
  list(APPEND web_copies COMMAND ${CMAKE_COMMAND} -E copy_directory
       ${CMAKE_SOURCE_DIR}/examples/${program} ${TASK_WEB_DIR}/examples/${program})

  # The page as installed (install.cmake makes it), formatted as HTML.
  set(manual ${CMAKE_BINARY_DIR}/web-manual/${program}.html)
  add_custom_command(
    OUTPUT ${manual}
    COMMAND ${CMAKE_COMMAND} -DSOURCE=${CMAKE_BINARY_DIR}/man/${program}.1 -DOUTPUT=${manual}
            -DGROFF=${TASK_GROFF} -P ${CMAKE_SOURCE_DIR}/cmake/man-html.cmake
    DEPENDS ${CMAKE_BINARY_DIR}/man/${program}.1 ${CMAKE_SOURCE_DIR}/cmake/man-html.cmake
    COMMENT "The manual page ${program}.1 as HTML")
  list(APPEND web_manuals ${manual})
endforeach()
list(JOIN web_programs ",\n" web_programs)
list(JOIN web_examples ",\n" web_examples)
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/web-examples-index.json
     CONTENT "{\n  \"programs\": [\n${web_programs}\n  ],\n  \"examples\": [\n${web_examples}\n  ]\n}\n")

set(web_sources ${CMAKE_SOURCE_DIR}/web/index.html ${CMAKE_SOURCE_DIR}/web/run-task.js
                ${CMAKE_SOURCE_DIR}/web/wasi-shim.js)
set(web_modules "")
foreach(program IN LISTS TASK_PROGRAMS)
  list(APPEND web_modules $<TARGET_FILE:${program}>)
endforeach()
add_custom_target(web ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TASK_WEB_DIR}/manual
  COMMAND ${CMAKE_COMMAND} -E copy ${web_sources} ${web_modules} ${TASK_WEB_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy ${web_manuals} ${TASK_WEB_DIR}/manual
  ${web_copies}
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_BINARY_DIR}/web-examples-index.json
          ${TASK_WEB_DIR}/examples/index.json
  DEPENDS ${web_sources} ${web_manuals} ${TASK_PROGRAMS}
  COMMENT "The page in ${TASK_WEB_DIR}"
  VERBATIM)
