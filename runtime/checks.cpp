// The failure paths of the checks. Each is its own call, so that its return
// address is the place in the program just after the failed check.
#include "checks.h"

#include "calls.h"
#include "errors.h"
#include "stop.h"

namespace task {

void range_error() {
  run_error(err::kRangeCheck, TASK_RETURN_LOCATION());
}

void io_error() {
  std::uint16_t code = INOUTRES;
  INOUTRES = 0;
  run_error(code, TASK_RETURN_LOCATION(), INOUTRES_FILE);
}

void INT_OVERFLOW() {
  run_error(err::kArithmeticOverflow, TASK_RETURN_LOCATION());
}

void division_error() {
  run_error(err::kDivisionByZero, TASK_RETURN_LOCATION());
}

void memory_error() {
  run_error(err::kInvalidMemoryAccess, TASK_RETURN_LOCATION());
}

}  // namespace task
