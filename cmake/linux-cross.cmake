# Cross-build for Linux on another processor with Debian's cross compilers
# (package g++-TRIPLET), included by the toolchain file of each
# architecture, which sets:
#   CMAKE_SYSTEM_PROCESSOR        the target processor,
#   TASK_CROSS_TRIPLET            the compilers' prefix and the directory
#                                 /usr/TRIPLET that holds the target's C library,
#   TASK_CROSS_QEMU               the user-mode emulator that runs its programs,
#   CPACK_DEBIAN_PACKAGE_ARCHITECTURE  the architecture the .deb is for.
# Every program and test runs under the emulator; the programs are static,
# and the dynamically linked tests find the target's loader and libraries
# under /usr/TRIPLET.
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
