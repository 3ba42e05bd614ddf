// What the large stack tells the fault net.
#pragma once

#include <cstdint>

namespace task::os {

// The guard region beyond the runtime's stack (below it, or above it where
// the stack grows up): a fault there is the stack running out. Both 0 while
// the body runs on the process's own stack.
void set_stack_guard(std::uintptr_t low, std::uintptr_t high);

}  // namespace task::os
