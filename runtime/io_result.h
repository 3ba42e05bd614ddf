#pragma once

#include <cstdint>

namespace task {

// The pending I/O result: 0, or the code of the last failed file operation.
// Only the I/O check reads it and sets it back to 0.
extern std::uint16_t INOUTRES;

}  // namespace task
