// Run-time error N and the exit path.
#include "stop.h"

#include "calls.h"
#include "os.h"
#include "report.h"
#include "text_file.h"

namespace task {

namespace {

// The run-time error under way, recorded by run_error: once present, it makes
// the exit path write the report, and its number is the exit status.
struct RecordedError {
  bool present;
  std::uint16_t number;
  const void* address;
  const Call* frame;
  const char* file;
};
RecordedError recorded{};

StopSeam stop_seam = nullptr;

const char* program_name = "program";

}  // namespace

void set_program_name(const char* name) {
  program_name = name;
}

void set_stop_seam(StopSeam seam) {
  stop_seam = seam;
}

void run_error(std::uint16_t number, const void* address, const char* file) {
  if (stop_seam != nullptr) stop_seam(number, chain_length(innermost_call));
  os::block_interrupts();
  recorded = {true, number, address, innermost_call, file};
  DO_EXIT();
}

void HANDLEERROR(std::uint16_t number) {
  run_error(number, TASK_RETURN_LOCATION());
}

void DO_EXIT() {
  // No exit procedures and no unit finalization exist.
  std::uint16_t status = 0;
  // Taken, so that a test that catches the exit finds none left over.
  const RecordedError error = recorded;
  recorded = {};
  if (error.present) {
    write_report(error.number, error.address, error.frame);
    write_stop_line(program_name, error.number, error.file);
    status = error.number;
  }
  release_file_handles();
  // Every number of the catalogue is below 256, so the status is the number
  // itself.
  os::exit_process(status % 256);
}

}  // namespace task
