// The F of a partcount build for hosts whose stack cannot hold the deepest
// recursion: the iteration of count_stepped.cpp.
#include "partcount.h"

using namespace task;

// No call guard of its own: F_STEPPED's stands for this call, so a report
// has as many call lines as the recursion's.
Long F(Integer S, Integer T, Integer K) {
  return F_STEPPED(S, T, K);
}
