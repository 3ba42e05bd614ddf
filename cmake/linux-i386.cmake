# Cross-build for Linux on 32-bit x86 (see linux-cross.cmake).
set(TASK_CROSS_ARCH i386)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
