// A program of the tests' own: its main body starts a recursion that never
// ends, so the run can only stop when the stack runs out.
#include "task.h"

using namespace task;

const About ABOUT = {"runaway", "Recurses until the stack runs out.\n"};

Long DEPTH;

#if defined(RUNAWAY_WIDE)
// A call with a frame of 128 KiB, twice the reach from the stack pointer
// within which a frame's first touch lies, that touches only its top page,
// the part farthest from the stack pointer. Made from each level of the
// recursion, it is what first runs into the end of the stack: a page below
// the recursion, and far above its own stack pointer.
[[gnu::noinline]] unsigned char WIDE() {
  constexpr int kFrame = 128 << 10;
  volatile unsigned char PAD[kFrame];
  for (int at = kFrame - 4096; at < kFrame; at += 64)
    PAD[at] = 1;
  return PAD[kFrame - 64];
}
#endif

[[gnu::noinline]] void DIVE() {
  TASK_CALL;
  // A frame of some size that the call really touches.
  volatile unsigned char PAD[64];
  PAD[0] = 1;
#if defined(RUNAWAY_WIDE)
  PAD[1] = WIDE();
#endif
  DEPTH = DEPTH + 1;
  // Always true: the stack runs out long before DEPTH could overflow.
  if (DEPTH > 0) DIVE();
  PAD[1] = PAD[0];
}

#if defined(RUNAWAY_MEASURED)
// Marks the room below the stack's limit and has the exit tell how much of
// it the stop wrote (stop_room-wasi.cpp).
void MEASURE_THE_STOP();
#endif

void MAIN_BODY() {
  TASK_CALL;
#if defined(RUNAWAY_MEASURED)
  MEASURE_THE_STOP();
#endif
  DIVE();
  DO_EXIT();
}
