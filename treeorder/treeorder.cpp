// treeorder: reads the in-order sequence (first line) and the post-order
// sequence (second line) of a binary tree from "nlr.in", rebuilds the tree
// with GEN and writes each node's character to "nlr.out" as the node is
// created, which gives the pre-order sequence.
#include "treeorder.h"
#include "task.h"

using namespace task;

const About ABOUT = {
    "treeorder",
    "Reads two lines from the file nlr.in in the current directory: the\n"
    "in-order and the post-order sequence of a binary tree whose node\n"
    "characters are all different. Writes one line to the file nlr.out there:\n"
    "the tree's pre-order sequence.\n",
};

ShortString ZX;
ShortString HX;
POINT HEAD;

// Builds the node of the in-order range Z1..Z2 of ZX, whose post-order range
// in HX is H1..H2, writing its character before building its left and then its
// right part.
[[gnu::noinline]] POINT GEN(Integer Z1, Integer Z2, Integer H1, Integer H2) {
  TASK_CALL;
  POINT P;
  Integer M;

  // Empty range.
  if (Z2 < Z1) return NIL;

  // Node: its character is the last of the post-order range.
  ASMGETMEM(P, sizeof(TREE));
  P->ROOT = HX.at(H2);

  // Output.
  WRITE_CHAR(0, OUTPUT, P->ROOT);
  WRITE_END(OUTPUT);
  INT_IOCHECK();

  // Split position: the leftmost position of Z1..Z2 holding ROOT. An empty
  // post-order range (the first call's, when the second line is empty) holds no
  // character, so the scan starts past the range. When no position holds ROOT,
  // M is left at Z2 + 1, outside Z1..Z2, and its range check stops the program
  // (run-time error 201) before any part is measured.
  M = Z1;
  if (H2 < H1) M = Z2 + 1;
  while (M <= Z2 && ZX.at(M) != P->ROOT)
    M = M + 1;
  INT_BOUNDCHECK(M.value(), RangeDescriptor{Z1.value(), Z2.value()});

  // Both parts: the first and the last position of H1..H2 that holds a
  // character of Z1..M - 1, and of M + 1..Z2.
  const BOUNDS B = PARTS(Z1, M, Z2, H1, H2);

  // Left child, with all its output, before the right child.
  if (M - 1 >= Z1 && B.MAX1 >= B.MIN1) {
    P->LEFT = GEN(Z1, M - 1, B.MIN1, B.MAX1);
  } else {
    P->LEFT = NIL;
  }

  // Right child.
  if (M + 1 <= Z2 && B.MAX2 >= B.MIN2) {
    P->RIGHT = GEN(M + 1, Z2, B.MIN2, B.MAX2);
  } else {
    P->RIGHT = NIL;
  }

  return P;
}

void MAIN_BODY() {
  TASK_CALL;
  ASSIGN(INPUT, "nlr.in");
  RESET(INPUT);
  INT_IOCHECK();
  READ_STRING(INPUT, ZX, 255);
  READLN_END(INPUT);
  INT_IOCHECK();
  READ_STRING(INPUT, HX, 255);
  READLN_END(INPUT);
  INT_IOCHECK();
  CLOSE(INPUT);
  INT_IOCHECK();

  ASSIGN(OUTPUT, "nlr.out");
  REWRITE(OUTPUT);
  INT_IOCHECK();

  HEAD = GEN(1, ZX.length(), 1, HX.length());

  WRITELN_END(OUTPUT);
  INT_IOCHECK();
  CLOSE(OUTPUT);
  INT_IOCHECK();
  DO_EXIT();
}
