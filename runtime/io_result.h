#pragma once

#include <cstdint>

namespace task {

// The pending I/O result: 0, or the code of the last failed file operation.
// Only the I/O check reads it and sets it back to 0.
extern std::uint16_t INOUTRES;
// The bound name of the file whose operation left INOUTRES, named by the
// line that a stop adds on a terminal.
extern const char* INOUTRES_FILE;

}  // namespace task
