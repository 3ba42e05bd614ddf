#include "calls.h"

#include "errors.h"
#include "stop.h"

namespace task {

const Call* innermost_call = nullptr;

int chain_length(const Call* from) {
  int length = 0;
  for (const Call* call = from; call != nullptr; call = call->caller)
    ++length;
  return length;
}

#ifdef TASK_OS_NO_CODE_ADDRESSES

std::uint32_t current_location = location_of("main");

void stack_exhausted() {
  // The call being made is not in the chain yet: the error frame is its
  // caller, and the failure lies there.
  run_error(err::kStackOverflow, TASK_RETURN_LOCATION());
}

#endif

}  // namespace task
