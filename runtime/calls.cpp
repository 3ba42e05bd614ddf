#include "calls.h"

namespace task {

const Call* innermost_call = nullptr;

int chain_length(const Call* from) {
  int length = 0;
  for (const Call* call = from; call != nullptr; call = call->caller)
    ++length;
  return length;
}

}  // namespace task
