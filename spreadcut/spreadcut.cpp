// spreadcut: reads a node count N, an edge count P and P edges from
// "epidemic.in", lays the edges out breadth-first from node 1 into child
// lists, then walks the spreading level by level, cutting off one front node
// per level, and writes the number of counted nodes plus 1 to "epidemic.out".
#include "spreadcut.h"
#include "task.h"

using namespace task;

const About ABOUT = {
    "spreadcut",
    "Reads a node count N (at most 300), an edge count P and P lines of two\n"
    "node numbers, one undirected edge a line, from the file epidemic.in in the\n"
    "current directory. Spreading starts at node 1 and goes on level by level;\n"
    "at each level one front node is cut off with everything below it. Writes\n"
    "one line to the file epidemic.out there: the number of nodes counted, plus\n"
    "1 for node 1.\n",
};

Integer N;
Integer P;
L_IN H1;  // dummy first record of the edge list
L_IN P1;
L_IN P2;
Integer R;
Integer S;
Integer I;
Array<Integer, 1, MAXN> F;  // the queue of the layering; 0 marks an empty entry
Integer FH;                 // the entry being expanded
Integer FT;                 // the first empty entry
Array<POINT, 1, MAXN> G;    // the head record of each node 1..N
POINT GP;
POINT GQ;

// True when node A ranks strictly above node B: more children, or as many
// children and more grandchildren.
[[gnu::noinline]] bool BIG(Integer A, Integer B) {
  TASK_CALL;
  Integer MAX1;
  Integer MAX2;
  POINT GP;
  // B's head record is reached before A's.
  Long VB = G[B]->V;
  Long VA = G[A]->V;
  if (VB < VA) return true;
  if (VB > VA) return false;
  MAX1 = 0;
  GP = G[A]->NEXT;
  while (GP != NIL) {
    MAX1 = MAX1 + G[GP->V]->V;
    GP = GP->NEXT;
  }
  MAX2 = 0;
  GP = G[B]->NEXT;
  while (GP != NIL) {
    MAX2 = MAX2 + G[GP->V]->V;
    GP = GP->NEXT;
  }
  return MAX2 < MAX1;
}

// Moves GD's child list to the end of BIN's and empties GD's.
[[gnu::noinline]] void MERGE(Integer BIN, Integer GD) {
  TASK_CALL;
  POINT GK;
  POINT GM;
  // BIN's head record is reached before GD's.
  Long VBIN = G[BIN]->V;
  Long VGD = G[GD]->V;
  G[BIN]->V = VBIN + VGD;
  GK = G[BIN];
  GM = G[BIN]->NEXT;
  while (GM != NIL) {
    GM = GM->NEXT;
    GK = GK->NEXT;
  }
  GK->NEXT = G[GD]->NEXT;
  G[GD]->NEXT = NIL;
  G[GD]->V = 0;
}

// Releases the entries of GD's child list, first to last, and empties it.
[[gnu::noinline]] void DE(Integer GD) {
  TASK_CALL;
  POINT GK;
  POINT GM;
  GK = G[GD];
  GM = G[GD]->NEXT;
  while (GM != NIL) {
    GK->NEXT = GM->NEXT;
    ASMFREEMEM(GM);
    GM = GK->NEXT;
  }
  G[GD]->V = 0;
}

// The nodes counted at the level whose front is I's child list and at every
// level below it.
[[gnu::noinline]] Integer COUNT(Integer I) {
  TASK_CALL;
  POINT GP;
  POINT GQ;
  Integer BIN;   // the front node under which the next front is gathered
  Integer DELE;  // the front node chosen so far for the cut
  Integer GT;    // the front node passed over in this step
  Integer C;
  Integer CSUM;
  GP = G[I]->NEXT;
  if (GP == NIL) return 0;
  GQ = GP->NEXT;
  if (GQ == NIL) return 0;
  C = 1;
  if (BIG(GQ->V, GP->V)) {
    BIN = GP->V;
    DELE = GQ->V;
  } else {
    BIN = GQ->V;
    DELE = GP->V;
  }
  GQ = GQ->NEXT;
  while (GQ != NIL) {
    if (BIG(DELE, GQ->V)) {
      GT = GQ->V;
    } else {
      GT = DELE;
      DELE = GQ->V;
    }
    if (G[GT]->V > 0) MERGE(BIN, GT);
    C = C + 1;
    // Read after the merge, which may have linked more entries behind GQ.
    GQ = GQ->NEXT;
  }
  DE(DELE);
  CSUM = COUNT(BIN);
  return C + CSUM;
}

void MAIN_BODY() {
  TASK_CALL;
  // Reading.
  ASSIGN(INPUT, "epidemic.in");
  RESET(INPUT);
  INT_IOCHECK();
  N = READ_SINT(INPUT);
  P = READ_SINT(INPUT);
  READLN_END(INPUT);
  INT_IOCHECK();
  I = 1;
  ASMGETMEM(H1, sizeof(IN_NODE));
  H1->NEXT = NIL;
  P1 = H1;
  while (I <= P) {
    ASMGETMEM(P2, sizeof(IN_NODE));
    R = READ_SINT(INPUT);
    S = READ_SINT(INPUT);
    READLN_END(INPUT);
    INT_IOCHECK();
    P2->A = R;
    P2->B = S;
    P2->NEXT = NIL;
    P1->NEXT = P2;
    P1 = P2;
    I = I + 1;
  }
  CLOSE(INPUT);
  INT_IOCHECK();

  ASSIGN(OUTPUT, "epidemic.out");
  REWRITE(OUTPUT);
  INT_IOCHECK();

  // Preparing the tables.
  for_to(I, 2, N, [] { F[I] = 0; });
  F[1] = 1;
  for_to(I, 1, N, [] {
    ASMGETMEM(G[I], sizeof(NODE));
    G[I]->NEXT = NIL;
    G[I]->V = 0;
  });
  FH = 1;
  FT = 2;

  LAYER();

  Long ANSWER = COUNT(1) + 1;
  WRITE_SINT(0, OUTPUT, ANSWER);
  WRITELN_END(OUTPUT);
  INT_IOCHECK();
  CLOSE(OUTPUT);
  INT_IOCHECK();
  DO_EXIT();
}
