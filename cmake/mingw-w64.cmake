# Cross-build for 64-bit Windows with the mingw-w64 compilers (POSIX thread
# model). The programs and tests are linked statically, so they need nothing
# beyond the system's own libraries, and the tests run under wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Every program and test runs under wine, in a prefix of the build tree's
# own, without wine's diagnostics on standard error; a start that wine itself
# failed is made again (see wine-run).
find_program(TASK_WINE NAMES wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
if(NOT TASK_WINE)
  find_program(TASK_WINE NAMES wine64 wine REQUIRED)
endif()
set(TASK_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
set(CMAKE_CROSSCOMPILING_EMULATOR
    ${CMAKE_COMMAND} -E env WINEPREFIX=${TASK_WINEPREFIX} WINEDEBUG=-all
    sh ${CMAKE_CURRENT_LIST_DIR}/wine-run ${TASK_WINE})
