// The tables of the POSIX files, as pure functions of what the system tells:
// its error codes to the catalogue's I/O results, and its fault signals to
// the fault net's kinds (on a system with signals). Their tests read them
// row by row.
#pragma once

#include <cstdint>

#include "os.h"

namespace task::os {

// The file requests whose failures become I/O results: open for reading,
// create (open for writing), read, write and close.
enum class FileRequest : std::uint8_t { open, create, read, write, close };

// The I/O result of the system error `error` (an errno value, 0 for none)
// given by `request`. Every error the files can meet has a meaning of its
// own; any other is a general failure (31). An open that finds a file
// missing where its directory is missing too is path not found (3): the
// caller, which knows the name, tells that case apart.
std::uint16_t io_result(int error, FileRequest request);

#if !defined(TASK_OS_NO_SIGNALS)
// What a fault signal tells, as the fault net reads it from the signal's
// information and context.
struct FaultSignal {
  int signal;
  int code;  // si_code
  // The processor's trap number where the context holds one (x86), else -1.
  int trap = -1;
  // The faulting address lies where the stack ran out: on the guard below
  // the runtime's stack, or just below the interrupted stack pointer.
  bool stack_ran_out = false;
  // The faulting address lies on the guard itself.
  bool on_guard = false;
  // s390x's compare and trap, which the kernel passes on as SIGFPE with no
  // code of its own.
  bool conditional_trap = false;
};

// The kind of fault the signal stands for; a signal that is none of the
// fault net's is a bad access.
FaultKind fault_kind(const FaultSignal& fault);
#endif

}  // namespace task::os
