// The run-time error report and the line that a stop adds on a terminal.
// Both are written from signal handlers too, so they format into fixed
// buffers and write with plain system requests.
#include "report.h"

#include "errors.h"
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
    if (!broken_) broken_ = !os::requests.write_all(STDOUT.handle, data(), size());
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

  const int cap = os::requests.is_char_device(STDOUT.handle) ? kConsoleCalls : kOtherCalls;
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

void write_stop_line(const char* program, std::uint16_t number, const char* file) {
  if (STDERR.mode != FileMode::writing || !os::requests.is_terminal(STDERR.handle)) return;
  // For people at the console: the line ends in a bare LF.
  FixedText<512> line;
  line.text(program);
  line.text(": run-time error ");
  line.decimal(number);
  // Every number a stop can give is in the catalogue.
  if (const char* words = err::words(number)) {
    line.text(": ");
    line.text(words);
  }
  if (file != nullptr && file[0] != '\0') {
    line.text(": ");
    line.text(file);
  }
  line.text("\n");
  os::requests.write_all(STDERR.handle, line.data(), line.size());
}

}  // namespace task
