#pragma once

#include <cstdint>

#include "os.h"

namespace task {

// The run-time error of a kind of fault.
std::uint16_t error_of(os::FaultKind kind);

// Installs the fault net: from here on a processor fault (a division fault,
// an invalid memory access or instruction, the stack running out, ...) and
// an interrupt key stop the program with the run-time error of its kind, at
// the place where it happened.
void install_fault_net();

}  // namespace task
