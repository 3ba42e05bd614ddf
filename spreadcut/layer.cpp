// The layering through an index of the edge records by node number.
//
// An expansion of u attaches, in file order, every remaining edge whose A or
// B is u; the edges that do not touch u stay as they are. So instead of
// scanning the whole remaining list, the expansion walks the edges that touch
// u, in file order, passing over those that another expansion has attached
// already: it meets the same edges in the same order as the scan and runs the
// same steps, with the same checks, for each. Once u has been expanded no
// remaining edge touches it, so its index list is used up as it is walked and
// a later expansion of u finds nothing, as the scan does.
//
// The index, built once before the first expansion: the edge records are
// numbered 1, 2, ... in file order; record k is entered in the list of its A
// as entry 2k - 1 and, when B is another number, in the list of its B as
// entry 2k. The remaining edge list stays a list, unlinked as the scan
// unlinks it: BACK and AHEAD give the records on either side of each
// remaining record as the count of attached records passed over (0 for the
// neighbours in file order, so that the tables are touched only where edges
// are attached); record 0 stands for H1 and record LAST + 1 for the end.
#include <cstdint>

#include "spreadcut.h"

using namespace task;

namespace {

// The reading stops with run-time error 201 before a 32767th edge line is
// complete, so the layering meets at most 32766 records.
constexpr std::int32_t kMostEdges = 32767;

Array<L_IN, 1, kMostEdges> EDGE;                // record k; nil once attached
Array<std::uint16_t, 1, kMostEdges + 1> BACK;   // the records k - 1 - BACK[k] .. k - 1 are gone
Array<std::uint16_t, 0, kMostEdges> AHEAD;      // the records k + 1 .. k + AHEAD[k] are gone
Array<std::uint16_t, -32768, 32767> FIRST;      // the first entry of a number's list
Array<std::uint16_t, 1, 2 * kMostEdges> LATER;  // the next entry of the same list

void INDEX() {
  std::int32_t K = 0;
  for (L_IN E = H1->NEXT; E != NIL; E = E->NEXT) {
    K = K + 1;
    EDGE[K] = E;
  }
  // Built from the last record back, so that every list runs in file order.
  for (; K >= 1; K = K - 1) {
    const Integer A = EDGE[K]->A;
    const Integer B = EDGE[K]->B;
    if (B != A) {
      LATER[2 * K] = FIRST[B];
      FIRST[B] = static_cast<std::uint16_t>(2 * K);
    }
    LATER[2 * K - 1] = FIRST[A];
    FIRST[A] = static_cast<std::uint16_t>(2 * K - 1);
  }
}

}  // namespace

void LAYER() {
  INDEX();
  while (F[FH] != 0) {
    while (FIRST[F[FH]] != 0) {
      const std::int32_t ENTRY = FIRST[F[FH]];
      FIRST[F[FH]] = LATER[ENTRY];
      const std::int32_t K = (ENTRY + 1) / 2;
      if (EDGE[K] == NIL) continue;  // attached to its other node
      P2 = EDGE[K];
      const std::int32_t PREV = K - 1 - BACK[K];
      const std::int32_t NEXT = K + 1 + AHEAD[K];
      P1 = PREV == 0 ? H1 : EDGE[PREV];
      if (P2->A == F[FH]) {
        R = P2->B;
      } else {
        R = P2->A;
      }
      F[FT] = R;
      FT = FT + 1;
      GP = G[F[FH]];
      while (GP->NEXT != NIL)
        GP = GP->NEXT;
      ASMGETMEM(GQ, sizeof(NODE));
      G[F[FH]]->V = G[F[FH]]->V + 1;
      GQ->V = R;
      GQ->NEXT = NIL;
      GP->NEXT = GQ;
      // Unlink the attached edge, as the scan does.
      P1->NEXT = P2->NEXT;
      ASMFREEMEM(P2);
      EDGE[K] = NIL;
      AHEAD[PREV] = static_cast<std::uint16_t>(NEXT - PREV - 1);
      BACK[NEXT] = static_cast<std::uint16_t>(NEXT - PREV - 1);
      P2 = P1->NEXT;
    }
    FH = FH + 1;
  }
}
