// Faults and interrupt keys become run-time errors on the one stop road.
#include "faults.h"

#include "calls.h"
#include "os.h"
#include "stop.h"

namespace task {

namespace {

void on_fault(std::uint16_t number, const void* pc) {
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
