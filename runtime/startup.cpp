// The runtime owns main: start-up in its promised order, then the program's
// main body on a stack of the runtime's own, then the exit path.
#include "about.h"
#include "faults.h"
#include "os.h"
#include "program.h"
#include "stop.h"
#include "text_file.h"

namespace {

void run_main_body() {
  MAIN_BODY();
  task::DO_EXIT();
}

}  // namespace

int main(int argc, char** argv) {
  // Global variables are zero, and the heap is set up empty with the image
  // before any code runs. A closed standard handle is filled first, so that
  // no task file can take handle 1 and the report never lands in one.
  task::os::requests.prepare_standard_handles();
  task::set_program_name(ABOUT.name);
  task::answer_help_or_version(ABOUT, argc, argv);
  task::open_standard_files();
  task::install_fault_net();
  task::os::run_on_large_stack(run_main_body);
}
