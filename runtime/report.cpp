// The run-time error report. It is written from signal handlers too, so it
// formats into fixed buffers and writes with plain system requests.
#include "report.h"

#include "fixed_text.h"
#include "os.h"
#include "text_file.h"

namespace task {

namespace {

// At most this many call lines: fewer on a console, where the report must
// fit the screen.
constexpr int kConsoleCalls = 9;
constexpr int kOtherCalls = 257;

class Line : public FixedText<64> {
 public:
  // Sends the line whole. After a write that failed nothing more is sent,
  // so what arrived is always a prefix of the report.
  void send() {
    put('\r');
    put('\n');
    if (!broken_) broken_ = !os::write_all(STDOUT.handle, data(), size());
    clear();
  }

 private:
  bool broken_ = false;
};

// The report's identifier of a code location: its offset from the program
// image's load address, the same on every run of one build.
std::uint32_t location_id(const void* location) {
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(location) - os::image_base());
}

}  // namespace

void write_report(std::uint16_t number, const void* address, const Call* frame) {
  Line line;
  line.text("Runtime error ");
  line.decimal(number);
  line.text(" at 0x");
  line.hex8(location_id(address));
  line.send();
  line.text("  0x");
  line.hex8(location_id(address));
  line.send();

  const int cap = os::is_char_device(STDOUT.handle) ? kConsoleCalls : kOtherCalls;
  int taken = 0;
  for (const Call* call = frame; call != nullptr && taken < cap; call = call->caller) {
    ++taken;
    if (call->return_location == nullptr) continue;
    line.text("  0x");
    line.hex8(location_id(call->return_location));
    line.send();
  }
  line.send();
}

}  // namespace task
