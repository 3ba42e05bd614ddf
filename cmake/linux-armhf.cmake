# Cross-build for Linux on 32-bit ARM with hardware floating point (see linux-cross.cmake).
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(TASK_CROSS_TRIPLET arm-linux-gnueabihf)
set(TASK_CROSS_QEMU qemu-arm-static)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE armhf)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
