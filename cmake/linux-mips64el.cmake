# Cross-build for Linux on 64-bit MIPS, little-endian, with the 64-bit ABI
# (see linux-cross.cmake).
set(CMAKE_SYSTEM_PROCESSOR mips64el)
set(TASK_CROSS_TRIPLET mips64el-linux-gnuabi64)
set(TASK_CROSS_QEMU qemu-mips64el-static)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE mips64el)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
