#pragma once

#include <cstdint>

#include "calls.h"

namespace task {

// The run-time error report on STDOUT: the error line, the address again,
// one line per active call from `frame` outward, and an empty line; every
// line ends with CR LF.
void write_report(std::uint16_t number, const void* address, const Call* frame);

// The report's identifier of a code location: its offset from the program
// image's load address, the same on every run of one build.
std::uint32_t location_id(const void* location);

}  // namespace task
