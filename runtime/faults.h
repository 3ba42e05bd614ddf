#pragma once

namespace task {

// Installs the handlers that turn processor faults (SIGFPE, SIGSEGV,
// SIGBUS, SIGILL; a stack overflow is caught on an alternate stack) and the
// interrupt keys (SIGINT, SIGQUIT: run-time error 217; not when they were
// ignored at start) into run-time errors.
void install_fault_net();

}  // namespace task
