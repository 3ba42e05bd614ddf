// The layering as a scan: each expansion walks the whole remaining edge list.
// The tests compare the program's layering with this one.
#include "spreadcut.h"

using namespace task;

void LAYER() {
  while (F[FH] != 0) {
    P1 = H1;
    P2 = H1->NEXT;
    while (P2 != NIL) {
      while (P2 != NIL && P2->A != F[FH] && P2->B != F[FH]) {
        P1 = P2;
        P2 = P2->NEXT;
      }
      if (P2 == NIL) break;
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
      // Unlink the attached edge and go on with the one that followed it.
      P1->NEXT = P2->NEXT;
      ASMFREEMEM(P2);
      P2 = P1->NEXT;
    }
    FH = FH + 1;
  }
}
