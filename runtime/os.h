// The thin layer between the runtime and the operating system. Every system
// request the runtime makes goes through here, and map_error() is the one
// place where the system's error codes become the runtime's numbers.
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

// Maps a system error number to the runtime's I/O result. `name` is the file
// name of the request, used to tell a missing file from a missing directory.
std::uint16_t map_error(int error, const char* name);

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
void raise_open_limit(unsigned extra);

// Writes all of `size` bytes or gives up quietly, telling which; used for
// the report, which has nowhere to send a failure of its own.
bool write_all(int handle, const char* data, std::size_t size);
[[noreturn]] void exit_process(int status);

// Start-up: standard handles 0, 1 and 2 that are closed are opened on
// /dev/null, and SIGPIPE is ignored.
void prepare_standard_handles();

// Fresh memory for the record heap, or nullptr when the system refuses.
void* map_memory(std::size_t size);

// The fault net: handlers for SIGFPE, SIGSEGV, SIGBUS, SIGILL (on an
// alternate stack), SIGINT and SIGQUIT. Each calls `on_fault` with the
// runtime error number and the faulting instruction.
using FaultHandler = void (*)(std::uint16_t number, const void* pc);
void install_fault_handlers(FaultHandler on_fault);

// Runs `body` on a large stack of the runtime's own, so that deep recursion
// does not depend on the process's stack limit. `body` must not return.
[[noreturn]] void run_on_large_stack(void (*body)());

// Holds back the interrupt keys, so that a stop already under way is not
// begun a second time.
void block_interrupts();

// Load address of the program image, for stable report addresses, and
// whether an instruction lies in the image's code.
std::uintptr_t image_base();
bool image_contains(const void* pc);

}  // namespace task::os
