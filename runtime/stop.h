// Run-time error N and the exit path: the one road by which every failure
// and every normal end leaves the process.
#pragma once

#include <cstdint>

namespace task {

// Stops with run-time error N located at `address`, with the innermost active
// call as the error frame. Never returns. `file` names the file of a file
// error, for the line that the stop adds on a terminal.
[[noreturn]] void run_error(std::uint16_t number, const void* address, const char* file = nullptr);

// Run-time error N located just after the call of HANDLEERROR.
[[noreturn, gnu::noinline, gnu::cold]] void HANDLEERROR(std::uint16_t number);

// The exit path: the last call of every main body. Buffered text is
// discarded, never written out.
[[noreturn]] void DO_EXIT();

// Start-up: the program's name, which the line that a stop adds on a
// terminal begins with.
void set_program_name(const char* name);

// A seam for tests and fuzzers: when set, run_error calls it first with the
// error number and the error frame's chain length. It is meant to leave by
// throwing; if it returns, the stop goes on as usual.
using StopSeam = void (*)(std::uint16_t number, int calls);
void set_stop_seam(StopSeam seam);

}  // namespace task
