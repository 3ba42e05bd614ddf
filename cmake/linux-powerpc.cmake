# Cross-build for Linux on 32-bit PowerPC (big-endian) (see linux-cross.cmake).
set(TASK_CROSS_ARCH powerpc)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
