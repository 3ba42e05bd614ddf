# Cross-build for Linux on another processor with Debian's cross compilers,
# included by the toolchain file of each architecture, which sets
# TASK_CROSS_ARCH, the architecture's Debian name. Its row of
# linux-architectures.txt gives the rest:
#   TASK_CROSS_TRIPLET            the compilers' prefix (package g++-TRIPLET)
#                                 and the directory /usr/TRIPLET that holds
#                                 the target's C library,
#   TASK_CROSS_QEMU               the user-mode emulator that runs its programs,
#   CMAKE_SYSTEM_PROCESSOR        the target processor;
# the .deb is for the architecture.
# Every program and test runs under the emulator; the programs are static,
# and the dynamically linked tests find the target's loader and libraries
# under /usr/TRIPLET. A toolchain file may also say, before it includes this
# one, what the architecture's C library or emulator cannot do:
#   TASK_CROSS_DYNAMIC            its static start-up does not run: the
#                                 programs and the tests are linked dynamically,
#   TASK_CROSS_DYNAMIC_TESTS      statically linked tests do not start under
#                                 the emulator: the tests are linked dynamically,
#   TASK_CROSS_CANNOT_RUN         why no program runs under the emulator: the
#                                 tests are built, and each skips with it.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/linux-architectures.txt task_cross_row
     REGEX "^${TASK_CROSS_ARCH} ")
string(REGEX REPLACE " +" ";" task_cross_row "${task_cross_row}")
list(LENGTH task_cross_row task_cross_columns)
if(NOT task_cross_columns EQUAL 4)
  message(FATAL_ERROR "linux-architectures.txt has no row for ${TASK_CROSS_ARCH}")
endif()
list(GET task_cross_row 1 TASK_CROSS_TRIPLET)
list(GET task_cross_row 2 TASK_CROSS_QEMU)
list(GET task_cross_row 3 CMAKE_SYSTEM_PROCESSOR)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${TASK_CROSS_ARCH})

set(CMAKE_SYSTEM_NAME Linux)

set(CMAKE_C_COMPILER ${TASK_CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${TASK_CROSS_TRIPLET}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${TASK_CROSS_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(TASK_QEMU NAMES ${TASK_CROSS_QEMU} REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${TASK_QEMU} -L /usr/${TASK_CROSS_TRIPLET})
