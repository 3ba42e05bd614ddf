// The tables of the Windows files, as pure functions of what the system
// tells: its error numbers to the catalogue's I/O results, and its exception
// codes to the fault net's kinds. Their tests read them row by row.
#pragma once

#include <cstdint>

#include "os.h"

namespace task::os {

// The I/O result of the system error number `error`: the number itself where
// the catalogue has it, another where the table says so (a name whose shape
// leads nowhere is path not found, 3; a file held by another process access
// denied, 5), and otherwise a general failure (31), so that the report's
// number and the exit status agree.
std::uint16_t io_result(std::uint32_t error);

// The kind of the processor fault with exception code `code`; false for an
// exception that is not one (a language exception, a debugger's message),
// which the fault net leaves to others.
bool fault_kind(std::uint32_t code, FaultKind& kind);

}  // namespace task::os
