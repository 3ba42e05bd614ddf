# Cross-build for Linux on 64-bit ARM (see linux-cross.cmake).
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(TASK_CROSS_TRIPLET aarch64-linux-gnu)
set(TASK_CROSS_QEMU qemu-aarch64-static)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
