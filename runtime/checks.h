// The checks that stand in the programs' code and their failure paths: the
// range check, the overflow check, the I/O check, the division check and the
// memory check. Each failure path is a separate call, so the report's address
// is the place in the program just after that call.
#pragma once

#include <cstdint>

#include "io_result.h"

namespace task {

// A pair of inclusive bounds against which a value is range-checked.
struct RangeDescriptor {
  std::int32_t low;
  std::int32_t high;
};

inline constexpr RangeDescriptor INTEGER_RANGE{-32768, 32767};

[[noreturn, gnu::noinline, gnu::cold]] void range_error();
[[noreturn, gnu::noinline, gnu::cold]] void io_error();
// Called when a signed 32-bit sum or difference has overflowed: 215.
[[noreturn, gnu::noinline, gnu::cold]] void INT_OVERFLOW();
// A zero divisor, or a quotient that does not fit: 200.
[[noreturn, gnu::noinline, gnu::cold]] void division_error();
// An access that reaches no memory of the program (nil included): 216.
[[noreturn, gnu::noinline, gnu::cold]] void memory_error();

[[gnu::always_inline]] inline void INT_BOUNDCHECK(std::int32_t value,
                                                  const RangeDescriptor& range) {
  if (value < range.low || value > range.high) range_error();
}

// After every file statement: a pending I/O result stops the program with
// that number, after resetting it to 0.
[[gnu::always_inline]] inline void INT_IOCHECK() {
  if (INOUTRES != 0) io_error();
}

}  // namespace task
