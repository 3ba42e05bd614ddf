# Cross-build for Linux on 64-bit RISC-V (see linux-cross.cmake).
set(CMAKE_SYSTEM_PROCESSOR riscv64)
set(TASK_CROSS_TRIPLET riscv64-linux-gnu)
set(TASK_CROSS_QEMU qemu-riscv64-static)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE riscv64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
