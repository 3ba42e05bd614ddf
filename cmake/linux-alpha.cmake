# Cross-build for Linux on Alpha (see linux-cross.cmake).
set(TASK_CROSS_ARCH alpha)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
