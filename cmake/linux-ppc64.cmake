# Cross-build for Linux on 64-bit POWER, big-endian, with the ELFv1 ABI (see linux-cross.cmake).
set(TASK_CROSS_ARCH ppc64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
