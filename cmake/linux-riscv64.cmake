# Cross-build for Linux on 64-bit RISC-V (see linux-cross.cmake).
set(TASK_CROSS_ARCH riscv64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
