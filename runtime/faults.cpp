// Faults and interrupt keys become run-time errors on the one stop road.
#include "faults.h"

#include "calls.h"
#include "os.h"
#include "stop.h"

namespace task {

namespace {

// The run-time error of each kind of fault.
std::uint16_t error_number_of(os::FaultKind kind) {
  switch (kind) {
    case os::FaultKind::integer_divide:
    case os::FaultKind::float_divide:
      return 200;
    case os::FaultKind::integer_overflow:
      return 215;
    case os::FaultKind::float_overflow:
      return 205;
    case os::FaultKind::float_underflow:
      return 206;
    case os::FaultKind::float_other:
      return 207;
    case os::FaultKind::stack_overflow:
      return 202;
    case os::FaultKind::interrupt_key:
      return 217;
    case os::FaultKind::float_invalid:
    case os::FaultKind::bad_access:
    case os::FaultKind::bad_instruction:
    case os::FaultKind::trap:
      break;
  }
  return 216;
}

void on_fault(os::FaultKind kind, const void* pc) {
  const std::uint16_t number = error_number_of(kind);
  // A fault inside a system library (an interrupt key while a request
  // waits) is placed at the innermost call, so that the address stays the
  // same from run to run.
  const void* address = pc;
  if (!os::image_contains(pc) && innermost_call != nullptr) {
    address = innermost_call->return_location;
  }
  run_error(number, address);
}

}  // namespace

void install_fault_net() {
  os::install_fault_handlers(on_fault);
}

}  // namespace task
