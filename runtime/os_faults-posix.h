// What the large stack tells the fault net, and what it asks of it.
#pragma once

#include <cstdint>

namespace task::os {

// The guard region below the runtime's stack: a fault there is the stack
// running out. Both 0 while the body runs on the process's own stack.
void set_stack_guard(std::uintptr_t low, std::uintptr_t high);

// Moves the process's one thread onto the stack whose top is `top` (a
// boundary of 16 bytes) and calls `entry` there, which must not return. The
// alternate signal stack and the signal mask stay as they are.
[[noreturn]] void call_on_stack(const unsigned char* top, void (*entry)());

}  // namespace task::os
