# Cross-build for Linux on 32-bit ARM with the EABI and floating point in software (see linux-cross.cmake).
set(TASK_CROSS_ARCH armel)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
