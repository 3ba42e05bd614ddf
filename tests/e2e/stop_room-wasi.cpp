// For the runaway recursion on a host whose stack ends at the runtime's own
// check (a WebAssembly module): how much of the room kept below the limit
// the stop and its report take. The room is marked before the recursion;
// the exit, through the request table, finds the lowest byte the stop has
// written and tells, on standard error, "stop used USED of ROOM" before
// ending with the stop's status.
#include <cstdint>

#include "fixed_text.h"
#include "os.h"

namespace {

constexpr unsigned char kMark = 0xA5;
// Above the null pointer's address, which no frame reaches.
constexpr std::uintptr_t kLowest = 16;

volatile unsigned char& byte_at(std::uintptr_t address) {
  return *reinterpret_cast<volatile unsigned char*>(address);  // NOLINT(performance-no-int-to-ptr)
}

void measured_exit(int status) {
  using task::os::stack_limit;
  std::uintptr_t lowest = kLowest;
  while (lowest < stack_limit && byte_at(lowest) == kMark)
    ++lowest;
  task::FixedText<64> line;
  line.text("stop used ");
  line.decimal(static_cast<std::uint32_t>(stack_limit - lowest));
  line.text(" of ");
  line.decimal(static_cast<std::uint32_t>(stack_limit));
  line.text("\n");
  task::os::kSystemRequests.write_all(2, line.data(), line.size());
  task::os::kSystemRequests.exit_process(status);
}

}  // namespace

void MEASURE_THE_STOP() {
  for (std::uintptr_t address = kLowest; address < task::os::stack_limit; ++address)
    byte_at(address) = kMark;
  task::os::requests.exit_process = measured_exit;
}
