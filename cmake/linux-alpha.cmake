# Cross-build for Linux on Alpha (see linux-cross.cmake).
set(TASK_CROSS_ARCH alpha)
# The C library's static start-up never finds the program's headers (it
# reads no program-header address from the kernel, and its fallback comes
# out 0), so it sets up no thread-local storage and a static program stops
# at its first use, before main, on any machine. Its programs are linked
# dynamically, and its package depends on the C library.
set(TASK_CROSS_DYNAMIC ON)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
