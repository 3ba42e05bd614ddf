# Cross-build for Linux on 32-bit ARM with hardware floating point (see linux-cross.cmake).
set(TASK_CROSS_ARCH armhf)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
