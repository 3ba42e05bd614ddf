# Cross-build for Linux on PA-RISC (see linux-cross.cmake).
set(TASK_CROSS_ARCH hppa)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
