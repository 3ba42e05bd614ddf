// F with the outcome of the plain recursion and a small part of its work.
//
// Take a call F(S, T, K) with S >= 1 and K >= 2. Each of its passes has
// 1 <= S <= I <= T div K, so T - I lies in 0..T - 1 and K - 1 >= 1: no range
// check can fire in it or in any call below it; only the overflow check on
// SUM can stop it. Give each of the K terms its least value S; E = T - K * S
// is what is left to share out. The pass with I = S + J makes the call
// F(I, T - I, K - 1), whose own E is T - K * I = E - K * J, and the passes run
// for J = 0, 1, ... as long as that is not negative. So the whole tree of
// calls below F(S, T, K) (every count, every partial sum, the call in which
// an overflow fires and its depth below F(S, T, K)) depends on E and K alone.
// The count is the number of ways to split E into at most K parts.
//
// F keeps every pass and every check in the recursion's order and leaves out
// only calls that would return normally with a count known beforehand:
// - K = 1 returns 1;
// - E < 0 makes no pass and returns 0;
// - K = 2 and K = 3 have closed forms; their counts are at most 16383 and
//   89473024, so no partial sum of theirs can overflow;
// - K > E: the count is p(E), the number of all partitions of E, known for E
//   up to 121 (p(122) no longer fits 32 bits). Every count below such a call
//   is part of its own, so no partial sum can overflow there either. This
//   spares the chain of single passes, one call deep per K, that such a call
//   makes before K comes down to E;
// - for K >= 4, a count that a call with the same E and K has returned.
// Every other call is made as the recursion makes it. A run that stops thus
// stops in the same call, at the same depth, as the plain recursion.
// Calls with S < 1 or K < 1, where range checks can fire, are never left out.
#include "count_shortcuts.h"

using namespace task;
using namespace partcount_shortcuts;

Long F(Integer S, Integer T, Integer K) {
  TASK_CALL;
  if (K == 1) return 1;
  Long SUM = 0;
  Integer U = div(T, K);
  Integer I;
  for_to(I, S, U, [&] {
    // K - 1 is checked before T - I, as the passes take them.
    Integer K1 = K - 1;
    Integer T1 = T - I;
    Long COUNT;
    if (!settled(I, T1, K1, COUNT)) COUNT = F(I, T1, K1);
    SUM = SUM + COUNT;
  });
  if (S >= 1 && K >= 4) {
    const std::int32_t e = excess(S, T, K);
    if (e >= 0) remember(slot_of(e, K.value()), SUM);
  }
  return SUM;
}
