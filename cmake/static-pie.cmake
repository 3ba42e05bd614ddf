# Whether the toolchain makes static position-independent images. A driver
# can take -static-pie and still link an ordinary dynamic program (alpha's
# does, with no start-up code of its own for it), so the test does not stop
# at a link that succeeds: it reads the image that the link made, which must
# be position-independent (of type DYN) and name no program interpreter.
# The answer is cached in VARIABLE as 1 or 0.
function(task_check_static_pie variable)
  if(DEFINED CACHE{${variable}})
    return()
  endif()
  set(dir ${CMAKE_BINARY_DIR}/CMakeFiles/static-pie)
  file(WRITE ${dir}/probe.cpp "int main() { return 0; }\n")
  try_compile(linked ${dir}/build ${dir}/probe.cpp
              LINK_OPTIONS -static-pie
              COPY_FILE ${dir}/probe
              OUTPUT_VARIABLE log)
  set(result 0)
  if(linked AND CMAKE_READELF)
    execute_process(COMMAND ${CMAKE_READELF} -h -l -W ${dir}/probe
                    OUTPUT_VARIABLE headers RESULT_VARIABLE status ERROR_QUIET)
    if(status EQUAL 0 AND headers MATCHES "Type: +DYN " AND NOT headers MATCHES "INTERP")
      set(result 1)
    endif()
  endif()
  if(result)
    message(STATUS "Static position-independent images: yes")
  elseif(linked)
    message(STATUS "Static position-independent images: no (the link makes another kind of image)")
  else()
    message(STATUS "Static position-independent images: no (the link fails)")
  endif()
  set(${variable} ${result} CACHE INTERNAL "Whether the toolchain makes static-pie images")
endfunction()
