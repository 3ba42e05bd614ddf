# Cross-build for Linux on 64-bit POWER, little-endian (see linux-cross.cmake).
set(CMAKE_SYSTEM_PROCESSOR ppc64le)
set(TASK_CROSS_TRIPLET powerpc64le-linux-gnu)
set(TASK_CROSS_QEMU qemu-ppc64le-static)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ppc64el)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
