# Cross-build for Linux on 32-bit MIPS, little-endian (see linux-cross.cmake).
set(TASK_CROSS_ARCH mipsel)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
