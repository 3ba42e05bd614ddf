#pragma once

#include <cstdint>

#include "calls.h"

namespace task {

// The run-time error report on STDOUT: the error line, the address again,
// one line per active call from `frame` outward, and an empty line; every
// line ends with CR LF.
void write_report(std::uint16_t number, const void* address, const Call* frame);

// The line that a stop adds after the report when standard error is a
// terminal: `program`, run-time error `number` in words and, for a file
// error, the file (`file` is nullptr or empty otherwise).
void write_stop_line(const char* program, std::uint16_t number, const char* file);

}  // namespace task
