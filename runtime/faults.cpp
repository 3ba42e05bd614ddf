// Faults and interrupt keys become run-time errors on the one stop road.
// This is the one place where a kind of fault becomes a number.
#include "faults.h"

#include "calls.h"
#include "errors.h"
#include "os.h"
#include "stop.h"

namespace task {

std::uint16_t error_of(os::FaultKind kind) {
  switch (kind) {
    case os::FaultKind::integer_divide:
    case os::FaultKind::float_divide:
      return err::kDivisionByZero;
    case os::FaultKind::integer_overflow:
      return err::kArithmeticOverflow;
    case os::FaultKind::float_overflow:
      return err::kFloatOverflow;
    case os::FaultKind::float_underflow:
      return err::kFloatUnderflow;
    case os::FaultKind::float_other:
      return err::kInvalidFloatOperation;
    case os::FaultKind::bound_range:
      return err::kRangeCheck;
    case os::FaultKind::stack_overflow:
      return err::kStackOverflow;
    case os::FaultKind::interrupt_key:
      return err::kInterrupted;
    // A floating-point fault's invalid operation (and its denormal operand)
    // counts as an invalid memory access, not as the other floating-point
    // faults' 207: that is the number the fault table gives it.
    case os::FaultKind::float_invalid:
    case os::FaultKind::bad_access:
    case os::FaultKind::bad_instruction:
    case os::FaultKind::trap:
      break;
  }
  return err::kInvalidMemoryAccess;
}

namespace {

void on_fault(os::FaultKind kind, const void* pc) {
  // A fault inside a system library (an interrupt key while a request
  // waits) is placed at the innermost call, so that the address stays the
  // same from run to run.
  const void* address = pc;
  if (!os::image_contains(pc) && innermost_call != nullptr) {
    address = innermost_call->return_location;
  }
  run_error(error_of(kind), address);
}

}  // namespace

void install_fault_net() {
  os::install_fault_handlers(on_fault);
}

}  // namespace task
