// The two parts measured without a pass per pair of positions.
//
// The nested loop sets MIN1 to the first and MAX1 to the last position J of
// H1..H2 whose character equals some character of Z1..M - 1: only whether a
// byte occurs in the part matters, not where or how often. So the bytes of
// each part are marked in a table of the 256 byte values, and MIN1 is found
// by a walk up from H1 to the first marked character, MAX1 by a walk down
// from H2 to the last; the same for the right part. A mark is the number of
// the measuring that set it, so the tables never need clearing.
#include <cstdint>

#include "treeorder.h"

using namespace task;

namespace {

std::uint32_t MEASURING = 0;       // the number of the measuring under way
std::uint32_t IN_LEFT[256] = {};   // by byte: the last measuring whose left part holds it
std::uint32_t IN_RIGHT[256] = {};  // the same for the right part

// The first and the last position of H1..H2 whose character is marked with
// the current measuring in `in_part`; 32767 and 0 when there is none.
void ENDS(const std::uint32_t* in_part, Integer H1, Integer H2, Integer& MIN, Integer& MAX) {
  MIN = 32767;
  MAX = 0;
  for (std::int32_t J = H1.value(); J <= H2.value(); ++J) {
    if (in_part[HX.at(J)] == MEASURING) {
      MIN = J;
      break;
    }
  }
  if (MIN == 32767) return;
  for (std::int32_t J = H2.value();; --J) {
    if (in_part[HX.at(J)] == MEASURING) {
      MAX = J;
      return;
    }
  }
}

}  // namespace

BOUNDS PARTS(Integer Z1, Integer M, Integer Z2, Integer H1, Integer H2) {
  BOUNDS B;
  MEASURING = MEASURING + 1;
  for (std::int32_t I = Z1.value(); I <= M.value() - 1; ++I)
    IN_LEFT[ZX.at(I)] = MEASURING;
  for (std::int32_t I = M.value() + 1; I <= Z2.value(); ++I)
    IN_RIGHT[ZX.at(I)] = MEASURING;
  ENDS(IN_LEFT, H1, H2, B.MIN1, B.MAX1);
  ENDS(IN_RIGHT, H1, H2, B.MIN2, B.MAX2);
  return B;
}
