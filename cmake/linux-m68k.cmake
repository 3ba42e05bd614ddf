# Cross-build for Linux on Motorola 68k processors (see linux-cross.cmake).
set(TASK_CROSS_ARCH m68k)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
