#pragma once

namespace task {

// Installs the fault net: from here on a processor fault (a division fault,
// an invalid memory access or instruction, the stack running out, ...) and
// an interrupt key stop the program with the run-time error of its kind, at
// the place where it happened.
void install_fault_net();

}  // namespace task
