// What the large stack tells the fault net, and what it asks of it.
#pragma once

#include <cstdint>

namespace task::os {

// The guard region below the runtime's stack: a fault there is the stack
// running out. Both 0 while the body runs on the process's own stack.
void set_stack_guard(std::uintptr_t low, std::uintptr_t high);

// Gives the calling thread the fault net's alternate signal stack (each
// thread has its own setting), on which a fault of a stack that has run out
// can still be handled.
void use_signal_stack();

}  // namespace task::os
