// The main body's large stack on Windows.
#include <windows.h>

#include "os.h"

namespace task::os {

[[noreturn]] void run_on_large_stack(void (*body)()) {
  // The main thread's stack is the large one: the runtime reserves it in the
  // program's image (see runtime/CMakeLists.txt), and the system commits it
  // as the recursion touches it. Its guard page turns an overflow into the
  // fault that the fault net tells as a stack overflow.
  body();
  exit_process(0);
}

}  // namespace task::os
