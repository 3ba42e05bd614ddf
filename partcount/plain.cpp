// The F of a partcount build that counts by the plain recursion: the
// benchmark and the fuzzer's outcome check compare the program with it.
#include "count.h"

using namespace task;

Long F(Integer S, Integer T, Integer K) {
  TASK_CALL;
  return F_LITERAL(S, T, K);
}
