# The page that runs the programs in a browser, made in build/wasi/web: the
# page and its scripts (web/), the programs' modules, and the shipped
# examples with an index of them, examples/index.json, which the page's
# buttons read. Serve the directory as it is (python3 -m http.server).
set(TASK_WEB_DIR ${CMAKE_BINARY_DIR}/web)

set(web_examples "")
file(GLOB example_dirs LIST_DIRECTORIES true ${CMAKE_SOURCE_DIR}/examples/*/*)
list(SORT example_dirs)
foreach(dir IN LISTS example_dirs)
  if(NOT IS_DIRECTORY ${dir} OR NOT EXISTS ${dir}/status.expected)
    continue()
  endif()
  get_filename_component(name ${dir} NAME)
  get_filename_component(program_dir ${dir} DIRECTORY)
  get_filename_component(program ${program_dir} NAME)
  file(GLOB inputs RELATIVE ${dir} ${dir}/*.in)
  file(READ ${dir}/status.expected status)
  string(STRIP "${status}" status)
  list(APPEND web_examples
       "  {\"program\": \"${program}\", \"name\": \"${name}\", \"input\": \"${inputs}\", \"status\": ${status}}")
endforeach()
list(JOIN web_examples ",\n" web_examples)
file(WRITE ${CMAKE_BINARY_DIR}/web-examples-index.json "[\n${web_examples}\n]\n")

set(web_sources ${CMAKE_SOURCE_DIR}/web/index.html ${CMAKE_SOURCE_DIR}/web/run-task.js
                ${CMAKE_SOURCE_DIR}/web/wasi-shim.js)
add_custom_target(web ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TASK_WEB_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy ${web_sources} ${TASK_WEB_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:partcount> $<TARGET_FILE:spreadcut>
          $<TARGET_FILE:treeorder> ${TASK_WEB_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/examples/partcount
          ${TASK_WEB_DIR}/examples/partcount
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/examples/spreadcut
          ${TASK_WEB_DIR}/examples/spreadcut
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/examples/treeorder
          ${TASK_WEB_DIR}/examples/treeorder
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_BINARY_DIR}/web-examples-index.json
          ${TASK_WEB_DIR}/examples/index.json
  DEPENDS ${web_sources} partcount spreadcut treeorder
  COMMENT "The page in ${TASK_WEB_DIR}"
  VERBATIM)
