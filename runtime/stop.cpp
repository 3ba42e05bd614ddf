// Run-time error N and the exit path.
#include "stop.h"

#include "about.h"
#include "calls.h"
#include "os.h"
#include "report.h"
#include "text_file.h"

namespace task {

std::uint16_t error_number = 0;
std::uint16_t exit_code = 0;

namespace {

// Present only after a run-time error; its presence makes the exit path
// write the report.
const void* error_address = nullptr;
bool error_recorded = false;
const Call* error_frame = nullptr;
const char* error_file = nullptr;
StopSeam stop_seam = nullptr;

}  // namespace

void set_stop_seam(StopSeam seam) {
  stop_seam = seam;
}

void run_error(std::uint16_t number, const void* address, const char* file) {
  if (stop_seam != nullptr) stop_seam(number, chain_length(innermost_call));
  os::block_interrupts();
  error_number = number;
  exit_code = number;
  error_address = address;
  error_frame = innermost_call;
  error_file = file;
  error_recorded = true;
  DO_EXIT();
}

void HANDLEERROR(std::uint16_t number) {
  run_error(number, __builtin_return_address(0));
}

void DO_EXIT() {
  // No exit procedures and no unit finalization exist.
  if (error_recorded) {
    write_report(error_number, error_address, error_frame);
    write_stop_line(error_number, error_file);
  }
  release_file_handles();
  os::exit_process(exit_code % 256);
}

}  // namespace task
