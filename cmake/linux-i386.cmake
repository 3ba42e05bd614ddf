# Cross-build for Linux on 32-bit x86 (see linux-cross.cmake).
set(CMAKE_SYSTEM_PROCESSOR i686)
set(TASK_CROSS_TRIPLET i686-linux-gnu)
set(TASK_CROSS_QEMU qemu-i386-static)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE i386)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
