# Cross-build for Linux on 64-bit ARM (see linux-cross.cmake).
set(TASK_CROSS_ARCH arm64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
