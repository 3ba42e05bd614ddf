# Cross-build for Linux on 64-bit IBM Z (big-endian) (see linux-cross.cmake).
set(TASK_CROSS_ARCH s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
