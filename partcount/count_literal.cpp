// F by plain recursion: each pass fixes the smallest term at I and counts
// the ways of choosing the other K - 1 terms, each at least I, that add up
// to T - I.
#include "partcount.h"

using namespace task;

Long F_LITERAL(Integer S, Integer T, Integer K) {
  TASK_CALL;
  if (K == 1) return 1;
  Long SUM = 0;
  Integer U = div(T, K);
  Integer I;
  for_to(I, S, U, [&] {
    // K - 1 is checked before T - I, as the passes take them.
    Integer K1 = K - 1;
    Integer T1 = T - I;
    SUM = SUM + F_LITERAL(I, T1, K1);
  });
  return SUM;
}
