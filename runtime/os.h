// The thin layer between the runtime and the operating system. Only the
// files behind this header include a system's headers; each system's files
// say in their own comments how they keep the promises made here.
//
// Every request the runtime makes of the system for its files, its standard
// handles and its end goes through one table, `requests`, which each system's
// files fill. A test puts its own functions in its place (files held in
// memory, standard output and error captured, the exit caught), so that the
// text files, the report, the stop line and help are tested on every host.
//
// Every failure of a file request comes back as an I/O result in the
// catalogue's numbering (errors.h), the same on every system: each system's
// files hold the one table that turns its own error codes into that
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

// The table of requests. A system that lacks what a request asks about
// (terminals, a limit of open files) gives the answer its entry states for
// that case.
struct Requests {
  // Opens an existing file for reading: a handle above 2, or an I/O result
  // (2 no such file, 3 no such directory on the way, 5 not allowed or a
  // directory, 4 too many open files, ...).
  Result (*open_read)(const char* name);
  // Opens a file for writing, creating it or cutting it to length 0: a
  // handle above 2, or an I/O result as for open_read (3 when a directory on
  // the way is missing, 5 for a directory).
  Result (*open_write)(const char* name);
  // Reads up to `size` bytes: the count, 0 at the end of the file (also
  // when the writing end of a pipe has gone), or an I/O result (30 for a
  // failing medium). An interrupted read is made again.
  Result (*read)(int handle, unsigned char* buffer, std::size_t size);
  // Writes up to `size` bytes in one request: the count written, which may
  // be short, or an I/O result (29 for a failing medium, 112 for a full
  // one). An interrupted write is made again.
  Result (*write)(int handle, const unsigned char* buffer, std::size_t size);
  // Releases a handle that open_read or open_write gave: 0, or the I/O
  // result of a write that failed late (29). The handle is released either
  // way.
  std::uint16_t (*close)(int handle);
  // True when the handle is a character device (a console, the null
  // device); false for anything else and for a handle that is not open.
  bool (*is_char_device)(int handle);
  // True when the handle is a terminal that a person reads (a character
  // device that is not one, such as the null device, is not); false on a
  // system without terminals. Safe to call from a signal handler.
  bool (*is_terminal)(int handle);
  // Raises the process's limit of open files by `extra`, as far as the
  // system lets it; true when an open that found too many files open is
  // worth making once more. False on a system without such a limit.
  bool (*raise_open_limit)(unsigned extra);
  // Writes all of `size` bytes: waits for room when the handle would block,
  // carries on after a short write and retries an interrupted one. False
  // after a failure, which the report, having nowhere to send it, takes as
  // the end of its output. Safe to call from a signal handler.
  bool (*write_all)(int handle, const char* data, std::size_t size);
  // Start-up: makes the standard handles 0, 1 and 2 safe to use whatever the
  // program was started with. A closed one is made harmless (written to, it
  // fails or takes the bytes nowhere) and no task file ever takes its
  // number; a write to a pipe without a reader or beyond a size limit of the
  // system fails instead of ending the process; no failure waits for a
  // person. A system with nothing to prepare does nothing.
  void (*prepare_standard_handles)();
  // Ends the process at once with `status` (0 to 255): no buffer is written
  // out and no clean-up of a library runs. Does not return (a test's
  // replacement leaves by throwing).
  void (*exit_process)(int status);
};

// The system's own requests, filled by its files.
extern const Requests kSystemRequests;
// The requests the runtime makes; `kSystemRequests` until a test replaces
// them.
extern Requests requests;

// Ends the process through the table. Should a replacement return, the
// system's own exit ends it all the same.
[[noreturn]] inline void exit_process(int status) {
  requests.exit_process(status);
  kSystemRequests.exit_process(status);
  __builtin_unreachable();
}

// The process's other services, which no test replaces.

// Fresh memory for the record heap, zero-filled, or nullptr when the system
// refuses.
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
// ignored. A fault inside the handling of a fault is left to the system. A
// system that delivers no faults to the program installs nothing.
using FaultHandler = void (*)(FaultKind kind, const void* pc);
void install_fault_handlers(FaultHandler on_fault);

// Runs `body` on a large stack of the runtime's own, in the process's one
// thread, so that deep recursion does not depend on the process's stack
// limit; on the process's own stack when that stack cannot be reserved.
// `body` must not return: it ends the process.
[[noreturn]] void run_on_large_stack(void (*body)());

// Holds back the interrupt keys for the rest of the process, so that a stop
// already under way is not begun a second time; nothing on a system
// without interrupt keys.
void block_interrupts();

// Load address of the program image, for stable report addresses (the
// report shows a location as its offset from this), and whether an
// instruction lies in the image's code.
std::uintptr_t image_base();
bool image_contains(const void* pc);

// What a system must give, and what it may lack.
//
// Every system gives the file requests, the standard handles, the exit, the
// memory for the heap and a stack for the main body, which runs in the
// thread that started the process: no system needs a second thread or a
// thread library. A system may lack:
// - code addresses that a program can read (TASK_OS_NO_CODE_ADDRESSES). The
//   report's locations are then the identifiers that calls.h makes of the
//   functions themselves, stable from build to build; image_base() is 0 and
//   image_contains() false.
// - a guard below the stack (TASK_OS_NO_STACK_GUARD). The runtime then tests
//   at every call that the stack has room (calls.h): below `stack_limit` a
//   call is refused with run-time error 202, and what lies between the limit
//   and the stack's end is kept for the stop and its report. The system's
//   run_on_large_stack sets the limit; 0 means no test.
// - processor faults that a program can catch, and interrupt keys: its
//   install_fault_handlers and block_interrupts then do nothing, and a fault
//   ends the run as the system ends it. The programs' checks and the heap
//   test before they act (a zero divisor, a nil record), so they still
//   stop with their numbers, and the stack test above gives 202.
//
// A POSIX-like system builds from the POSIX files, each gap named by one of
// the capabilities above or these, which its build sets in one place; the
// files test the names, never the system's:
// - signals (TASK_OS_NO_SIGNALS): no fault signals to read and none that a
//   write to a pipe could raise, so there is nothing to ignore at start.
// - terminal settings (TASK_OS_NO_TERMINAL_SETTINGS): is_terminal asks the
//   system's own test, which a signal handler could not call, but such a
//   system has no signals either.
// - a limit of open files (TASK_OS_NO_OPEN_LIMIT): raise_open_limit is
//   false.
// - the move of a handle (TASK_OS_NO_HANDLE_MOVE): the system keeps the
//   standard handles open and gives every file a handle above them, so
//   there is nothing to fill at start and no handle to move.
extern std::uintptr_t stack_limit;

}  // namespace task::os
