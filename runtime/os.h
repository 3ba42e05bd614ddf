// The thin layer between the runtime and the operating system. Every system
// request the runtime makes goes through here, and every failure of a file
// request comes back as an I/O result in one numbering on every system:
// its system error numbers (2 file not found, 5 access denied, 30 read
// fault, 112 disk full, ...). Where the system counts otherwise, one table
// in this layer turns its codes into that numbering.
#pragma once

#include <cstddef>
#include <cstdint>

namespace task::os {

constexpr int kNoHandle = -1;

// The outcome of a request: a result (a handle or a byte count) or a runtime
// error code. Code 0 means success.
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
// True when the handle is a terminal (a character device that is not one,
// such as /dev/null, is not).
bool is_terminal(int handle);
// Raises the soft limit of open files by `extra`, up to the hard limit.
// False where the system has no such limit, so that an open is not retried.
bool raise_open_limit(unsigned extra);

// Writes all of `size` bytes: waits for room when the handle would block,
// carries on after a short write and retries an interrupted one. False after
// a failure, which the report, having nowhere to send it, takes as the end
// of its output.
bool write_all(int handle, const char* data, std::size_t size);
[[noreturn]] void exit_process(int status);

// Start-up: standard handles 0, 1 and 2 that are closed are opened on
// /dev/null where it can be opened, and SIGPIPE and SIGXFSZ are ignored, so
// that a write to a closed pipe or beyond the file-size limit fails instead
// of ending the process. No task file ever takes one of these handles.
void prepare_standard_handles();

// Fresh memory for the record heap, or nullptr when the system refuses.
void* map_memory(std::size_t size);

// What stopped the program: a processor fault or an interrupt key.
enum class FaultKind : std::uint8_t {
  integer_divide,
  integer_overflow,
  float_divide,
  float_overflow,
  float_underflow,
  float_invalid,
  float_other,
  stack_overflow,
  bad_access,
  bad_instruction,
  trap,
  interrupt_key,
};

// The fault net: handlers for SIGFPE, SIGSEGV, SIGBUS, SIGILL, SIGTRAP (on
// an alternate stack, and unblocked), and for SIGINT and SIGQUIT unless the
// program was started with them ignored. Each calls `on_fault` with the
// kind of fault and the faulting instruction.
using FaultHandler = void (*)(FaultKind kind, const void* pc);
void install_fault_handlers(FaultHandler on_fault);

// Runs `body` on a large stack of the runtime's own, so that deep recursion
// does not depend on the process's stack limit; on the process's own stack
// when that stack cannot be reserved or started on. `body` must not return:
// it ends the process.
[[noreturn]] void run_on_large_stack(void (*body)());

// Holds back the interrupt keys, so that a stop already under way is not
// begun a second time.
void block_interrupts();

// Load address of the program image, for stable report addresses, and
// whether an instruction lies in the image's code.
std::uintptr_t image_base();
bool image_contains(const void* pc);

}  // namespace task::os
