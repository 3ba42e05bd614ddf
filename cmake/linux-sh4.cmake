# Cross-build for Linux on SuperH (SH-4), little-endian (see linux-cross.cmake).
set(TASK_CROSS_ARCH sh4)
# The programs and the tests are built, but none of them runs: qemu-sh4 runs
# a program that makes its system calls itself, yet none linked with the C
# library starts. A static one loops for ever in the C library's start-up
# (a branch to itself where it looks for the auxiliary vector), a dynamic
# one stops in the loader as it relocates itself. Every test skips, with
# this reason.
set(TASK_CROSS_CANNOT_RUN
    "under emulation: no program linked with this C library starts under qemu-sh4 (a static one loops for ever in the C library's start-up, a dynamic one stops in the loader as it relocates itself), so nothing can run here")
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
