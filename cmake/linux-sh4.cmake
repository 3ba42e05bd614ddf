# Cross-build for Linux on SuperH (SH-4), little-endian (see linux-cross.cmake).
set(TASK_CROSS_ARCH sh4)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
