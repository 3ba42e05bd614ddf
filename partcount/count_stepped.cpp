// F of count.cpp as an iteration, for hosts whose own stack cannot hold the
// 32,768 nested calls of the deepest runs (a browser's engine holds a few
// thousand). Each call of the recursion is a frame of a table here, its
// record linked into the chain of active calls as the call's guard would
// link it, so that a stop finds the chain the recursion would have: the same
// error frame at the same depth, the same report. The passes, the checks
// (K - 1, then T - I, then the sum) and the shortcuts run in the
// recursion's order. Where the report's places are those of functions
// (calls.h), every frame's return location is F's own, as in the recursion;
// with machine return addresses the inner frames carry this call's.
#include "count_shortcuts.h"

using namespace task;
using namespace partcount_shortcuts;

namespace {

// K falls by one from call to call and is range-checked before each call:
// from at most 32767 down to 1, or from at most 0 down to -32768, so the
// recursion nests at most 32769 calls.
constexpr int kDeepest = 32769;

struct Frame {
  Integer S;
  Integer T;
  Integer K;
  Integer U;
  Integer I;
  Long SUM;
  Call call;  // the record of the call, for all but the first
};

Frame frames[kDeepest];

}  // namespace

Long F_STEPPED(Integer S, Integer T, Integer K) {
  TASK_CALL_AS(F);
  if (K == 1) return 1;
  Frame* frame = frames;
  frame->S = S;
  frame->T = T;
  frame->K = K;
  for (;;) {
    // A call with K other than 1 begins: SUM := 0, U := T div K.
    frame->SUM = 0;
    frame->U = div(frame->T, frame->K);
    bool pass = frame->S <= frame->U;
    if (pass) frame->I = frame->S;
    for (;;) {
      if (pass) {
        Integer K1 = frame->K - 1;
        Integer T1 = frame->T - frame->I;
        Long COUNT;
        if (!settled(frame->I, T1, K1, COUNT)) {
          // The call F(I, T - I, K - 1), with K - 1 not 1.
          Frame* inner = frame + 1;
          inner->call = {TASK_RETURN_LOCATION(), innermost_call};
          innermost_call = &inner->call;
          inner->S = frame->I;
          inner->T = T1;
          inner->K = K1;
          frame = inner;
          break;
        }
        frame->SUM = frame->SUM + COUNT;
        pass = frame->I < frame->U;
        if (pass) frame->I = frame->I + 1;
        continue;
      }
      // The call returns SUM, remembered as the recursion remembers it.
      if (frame->S >= 1 && frame->K >= 4) {
        const std::int32_t e = excess(frame->S, frame->T, frame->K);
        if (e >= 0) remember(slot_of(e, frame->K.value()), frame->SUM);
      }
      if (frame == frames) return frame->SUM;
      const Long result = frame->SUM;
      innermost_call = frame->call.caller;
      --frame;
      frame->SUM = frame->SUM + result;
      pass = frame->I < frame->U;
      if (pass) frame->I = frame->I + 1;
    }
  }
}
