// The F of a partcount build that counts by the plain recursion: the
// benchmark and the fuzzer's outcome check compare the program with it.
#include "partcount.h"

using namespace task;

// No call guard of its own: F_LITERAL's stands for this call, so a report
// has as many call lines as the program's.
Long F(Integer S, Integer T, Integer K) {
  return F_LITERAL(S, T, K);
}
