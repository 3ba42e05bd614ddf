// The main body's stack on WASI. The module is linked with its stack first in
// its memory, below the data (see cmake/wasi.cmake), so the stack ends at
// address 0: a frame that went past it would be outside the memory and end
// the module, not overwrite the data. No guard page tells the runtime of an
// overflow, so each call tests the room left (calls.h) against a limit that
// keeps room for the stop and its report.
#include <cstdint>

#include "os.h"

namespace task::os {

namespace {

// What the stop road needs at most below the deepest call: the report's and
// the stop line's buffers and the system requests that write them, with
// plenty to spare.
constexpr std::uintptr_t kRoomForTheStop = 64 << 10;

}  // namespace

std::uintptr_t stack_limit = 0;

[[noreturn]] void run_on_large_stack(void (*body)()) {
  // The module's one stack is the large one: its size is set when linking.
  stack_limit = kRoomForTheStop;
  body();
  exit_process(0);
}

}  // namespace task::os
