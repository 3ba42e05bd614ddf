// A program of the tests' own: its main body starts a recursion that never
// ends, so the run can only stop when the stack runs out.
#include "task.h"

using namespace task;

const About ABOUT = {"runaway", "Recurses until the stack runs out.\n"};

Long DEPTH;

[[gnu::noinline]] void DIVE() {
  TASK_CALL;
  // A frame of some size that the call really touches.
  volatile unsigned char PAD[64];
  PAD[0] = 1;
  DEPTH = DEPTH + 1;
  // Always true: the stack runs out long before DEPTH could overflow.
  if (DEPTH > 0) DIVE();
  PAD[1] = PAD[0];
}

void MAIN_BODY() {
  TASK_CALL;
  DIVE();
  DO_EXIT();
}
