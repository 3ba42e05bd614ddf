# Cross-build for Linux on 64-bit POWER, little-endian (see linux-cross.cmake).
set(TASK_CROSS_ARCH ppc64el)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
