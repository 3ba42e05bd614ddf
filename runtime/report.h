#pragma once

#include <cstdint>

#include "calls.h"

namespace task {

// The run-time error report on STDOUT: the error line, the address again,
// one line per active call from `frame` outward, and an empty line; every
// line ends with CR LF.
void write_report(std::uint16_t number, const void* address, const Call* frame);

}  // namespace task
