// The two parts measured by a nested loop over both ranges, one step per pair
// of positions. The tests compare the program's measuring with this one.
#include "treeorder.h"

using namespace task;

BOUNDS PARTS(Integer Z1, Integer M, Integer Z2, Integer H1, Integer H2) {
  BOUNDS B;
  Integer& MIN1 = B.MIN1;
  Integer& MAX1 = B.MAX1;
  Integer& MIN2 = B.MIN2;
  Integer& MAX2 = B.MAX2;
  Integer I;
  Integer J;

  // Left part.
  MIN1 = 32767;
  MAX1 = 0;
  for_to(I, Z1, M - 1, [&] {
    for_to(J, H1, H2, [&] {
      if (ZX.at(I) == HX.at(J)) {
        if (MIN1 > J) MIN1 = J;
        if (MAX1 < J) MAX1 = J;
      }
    });
  });

  // Right part.
  MIN2 = 32767;
  MAX2 = 0;
  for_to(I, M + 1, Z2, [&] {
    for_to(J, H1, H2, [&] {
      if (ZX.at(I) == HX.at(J)) {
        if (MIN2 > J) MIN2 = J;
        if (MAX2 < J) MAX2 = J;
      }
    });
  });
  return B;
}
