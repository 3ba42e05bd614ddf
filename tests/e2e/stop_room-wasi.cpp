// A program of the tests' own, for a host whose stack ends at the runtime's
// own check (a WebAssembly module): its main body recurses until a call
// finds too little room, as runaway's does, and it measures how much of the
// room kept below the limit the stop and its report then take. Before the
// recursion it marks that room; its exit, through the request table, finds
// the lowest byte the stop has written and tells, on standard error, "stop
// used USED of ROOM" before ending with the stop's status.
#include <cstdint>

#include "fixed_text.h"
#include "os.h"
#include "task.h"

using namespace task;

const About ABOUT = {"stop_room", "Measures the stack that a stop takes below the limit.\n"};

namespace {

constexpr unsigned char kMark = 0xA5;
// Above the null pointer's address, which no frame reaches.
constexpr std::uintptr_t kLowest = 16;

volatile unsigned char& byte_at(std::uintptr_t address) {
  return *reinterpret_cast<volatile unsigned char*>(address);  // NOLINT(performance-no-int-to-ptr)
}

void measured_exit(int status) {
  std::uintptr_t lowest = kLowest;
  while (lowest < os::stack_limit && byte_at(lowest) == kMark)
    ++lowest;
  FixedText<64> line;
  line.text("stop used ");
  line.decimal(static_cast<std::uint32_t>(os::stack_limit - lowest));
  line.text(" of ");
  line.decimal(static_cast<std::uint32_t>(os::stack_limit));
  line.text("\n");
  os::kSystemRequests.write_all(2, line.data(), line.size());
  os::kSystemRequests.exit_process(status);
}

}  // namespace

Long DEPTH;

[[gnu::noinline]] void DIVE() {
  TASK_CALL;
  volatile unsigned char PAD[64];
  PAD[0] = 1;
  DEPTH = DEPTH + 1;
  // Always true: the room runs out long before DEPTH could overflow.
  if (DEPTH > 0) DIVE();
  PAD[1] = PAD[0];
}

void MAIN_BODY() {
  TASK_CALL;
  for (std::uintptr_t address = kLowest; address < os::stack_limit; ++address)
    byte_at(address) = kMark;
  os::requests.exit_process = measured_exit;
  DIVE();
  DO_EXIT();
}
