# Cross-build for Linux on PA-RISC (see linux-cross.cmake).
set(TASK_CROSS_ARCH hppa)
# The programs are static, but statically linked tests stop on an invalid
# instruction in GoogleTest's start-up under qemu-hppa; linked dynamically,
# they run.
set(TASK_CROSS_DYNAMIC_TESTS ON)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
