// The two parts measured in one pass over the post-order range.
//
// The nested loop sets MIN1 to the first and MAX1 to the last position J of
// H1..H2 whose character equals some character of Z1..M - 1: only whether a
// byte occurs in the part matters, not where or how often. So the bytes of
// each part are marked in a table of the 256 byte values, and one pass over
// H1..H2 reads the table at each position. The table is cleared again before
// returning, and each call to GEN measures before it builds a child, so one
// table serves every call.
#include <cstdint>

#include "treeorder.h"

using namespace task;

namespace {

constexpr unsigned char kLeft = 1;
constexpr unsigned char kRight = 2;

unsigned char IN_PART[256];  // kLeft, kRight or both for each byte value

}  // namespace

void PARTS(Integer Z1, Integer M, Integer Z2, Integer H1, Integer H2, Integer& MIN1, Integer& MAX1,
           Integer& MIN2, Integer& MAX2) {
  for (std::int32_t I = Z1.value(); I <= M.value() - 1; ++I)
    IN_PART[ZX.at(I)] |= kLeft;
  for (std::int32_t I = M.value() + 1; I <= Z2.value(); ++I)
    IN_PART[ZX.at(I)] |= kRight;

  MIN1 = 32767;
  MAX1 = 0;
  MIN2 = 32767;
  MAX2 = 0;
  for (std::int32_t J = H1.value(); J <= H2.value(); ++J) {
    const unsigned char SIDE = IN_PART[HX.at(J)];
    if ((SIDE & kLeft) != 0) {
      if (MIN1 > J) MIN1 = J;
      MAX1 = J;
    }
    if ((SIDE & kRight) != 0) {
      if (MIN2 > J) MIN2 = J;
      MAX2 = J;
    }
  }

  for (std::int32_t I = Z1.value(); I <= Z2.value(); ++I)
    IN_PART[ZX.at(I)] = 0;
}
