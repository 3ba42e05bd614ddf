# Cross-build for Linux on 64-bit IBM Z (big-endian) (see linux-cross.cmake).
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(TASK_CROSS_TRIPLET s390x-linux-gnu)
set(TASK_CROSS_QEMU qemu-s390x-static)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
