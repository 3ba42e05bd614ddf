// The failure paths of the checks. Each is its own call, so that its return
// address is the place in the program just after the failed check.
#include "checks.h"

#include "errors.h"
#include "stop.h"

namespace task {

void range_error() {
  run_error(err::kRangeCheck, __builtin_return_address(0));
}

void io_error() {
  std::uint16_t code = INOUTRES;
  INOUTRES = 0;
  run_error(code, __builtin_return_address(0), INOUTRES_FILE);
}

void INT_OVERFLOW() {
  run_error(err::kArithmeticOverflow, __builtin_return_address(0));
}

void division_error() {
  run_error(err::kDivisionByZero, __builtin_return_address(0));
}

void memory_error() {
  run_error(err::kInvalidMemoryAccess, __builtin_return_address(0));
}

}  // namespace task
