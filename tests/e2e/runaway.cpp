// A program of the tests' own: its main body starts a recursion that never
// ends, so the run can only stop when the stack runs out.
#include "task.h"

using namespace task;

const About ABOUT = {"runaway", "Recurses until the stack runs out.\n"};

Long DEPTH;

// The size of each call's frame; a build with frames larger than the reach
// of the fault net's rule on stack pointers sets it.
#ifndef RUNAWAY_FRAME
#define RUNAWAY_FRAME 64
#endif

[[gnu::noinline]] void DIVE() {
  TASK_CALL;
  // A frame of that size that the call really touches, a page at a time
  // from its far end (the farthest from the stack pointer) down.
  volatile unsigned char PAD[RUNAWAY_FRAME];
  for (int at = RUNAWAY_FRAME - 1; at > 0; at -= 4096)
    PAD[at] = 1;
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
