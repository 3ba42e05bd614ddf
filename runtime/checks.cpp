// The failure paths of the checks. Each is its own call, so that its return
// address is the place in the program just after the failed check.
#include "checks.h"

#include "stop.h"

namespace task {

void range_error() {
  run_error(201, __builtin_return_address(0));
}

void io_error() {
  std::uint16_t code = INOUTRES;
  INOUTRES = 0;
  run_error(code, __builtin_return_address(0), INOUTRES_FILE);
}

void INT_OVERFLOW() {
  run_error(215, __builtin_return_address(0));
}

void division_error() {
  run_error(200, __builtin_return_address(0));
}

void memory_error() {
  run_error(216, __builtin_return_address(0));
}

}  // namespace task
