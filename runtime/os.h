// The thin layer between the runtime and the operating system. Every system
// request the runtime makes goes through here, and only the files behind this
// header include a system's headers. Each system's files say in their own
// comments how they keep the promises made here.
//
// Every failure of a file request comes back as an I/O result in the
// catalogue's numbering (errors.h), the same on every system: each system's
// file requests hold the one table that turns its own error codes into that
// numbering.
#pragma once

#include <cstddef>
#include <cstdint>

namespace task::os {

constexpr int kNoHandle = -1;

// The outcome of a request: a result (a handle or a byte count) or an I/O
// result of the catalogue. Code 0 means success.
struct Result {
  long value;
  std::uint16_t code;
};

Result open_read(const char* name);
Result open_write(const char* name);
Result read(int handle, unsigned char* buffer, std::size_t size);
Result write(int handle, const unsigned char* buffer, std::size_t size);
std::uint16_t close(int handle);
bool is_char_device(int handle);
// True when the handle is a terminal that a person reads (a character device
// that is not one, such as the null device, is not).
bool is_terminal(int handle);
// Raises the process's limit of open files by `extra`, as far as the system
// lets it. False where the system has no such limit, so that an open is not
// retried.
bool raise_open_limit(unsigned extra);

// Writes all of `size` bytes: waits for room when the handle would block,
// carries on after a short write and retries an interrupted one. False after
// a failure, which the report, having nowhere to send it, takes as the end
// of its output.
bool write_all(int handle, const char* data, std::size_t size);
[[noreturn]] void exit_process(int status);

// Start-up: makes the standard handles 0, 1 and 2 safe to use whatever the
// program was started with. A closed one is made harmless (written to, it
// fails or takes the bytes nowhere) and no task file ever takes its number;
// a write to a pipe without a reader or beyond a size limit of the system
// fails instead of ending the process; no failure waits for a person.
void prepare_standard_handles();

// Fresh memory for the record heap, or nullptr when the system refuses.
void* map_memory(std::size_t size);

// The kinds of fault that the fault net tells apart. The runtime turns each
// into its run-time error (faults.cpp); a system tells only what it knows.
enum class FaultKind : std::uint8_t {
  integer_divide,
  integer_overflow,
  float_divide,
  float_overflow,
  float_underflow,
  float_invalid,
  float_other,
  bound_range,
  stack_overflow,
  bad_access,
  bad_instruction,
  trap,
  interrupt_key,
};

// The fault net: from here on, a processor fault of the program's own thread
// (also when its stack has run out) and an interrupt key at the console call
// `on_fault` with the kind and the faulting instruction (for a key, the one
// the program was at, or nullptr where it cannot be known). `on_fault` never
// returns. Interrupt keys that the program was started with ignored stay
// ignored. A fault inside the handling of a fault is left to the system.
using FaultHandler = void (*)(FaultKind kind, const void* pc);
void install_fault_handlers(FaultHandler on_fault);

// Runs `body` on a large stack of the runtime's own, in the process's one
// thread, so that deep recursion does not depend on the process's stack
// limit; on the process's own stack when that stack cannot be reserved.
// `body` must not return: it ends the process.
[[noreturn]] void run_on_large_stack(void (*body)());

// Holds back the interrupt keys for the rest of the process, so that a stop
// already under way is not begun a second time.
void block_interrupts();

// Load address of the program image, for stable report addresses, and
// whether an instruction lies in the image's code.
std::uintptr_t image_base();
bool image_contains(const void* pc);

}  // namespace task::os
