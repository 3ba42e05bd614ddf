# A build for another processor whose programs run under a user-mode
# emulator: each program as a command of the build host, for the examples'
# script.
list(JOIN CMAKE_CROSSCOMPILING_EMULATOR "' '" task_emulator_words)
foreach(program partcount spreadcut treeorder)
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/emulated/${program}
       CONTENT "#!/bin/sh\nexec '${task_emulator_words}' '$<TARGET_FILE:${program}>' \"$@\"\n"
       FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                        WORLD_READ WORLD_EXECUTE)
  set(TASK_RUN_${program} ${CMAKE_BINARY_DIR}/emulated/${program})
endforeach()
