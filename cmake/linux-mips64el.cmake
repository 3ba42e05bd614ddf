# Cross-build for Linux on 64-bit MIPS, little-endian, with the 64-bit ABI (see linux-cross.cmake).
set(TASK_CROSS_ARCH mips64el)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
