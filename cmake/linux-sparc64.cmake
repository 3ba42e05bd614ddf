# Cross-build for Linux on 64-bit SPARC (see linux-cross.cmake).
set(TASK_CROSS_ARCH sparc64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
