// treeorder's records and global state, shared by GEN and by the measuring
// of a range's two parts, which lives in a file of its own so that the plain
// nested loop can stand in for it in a build of the tests.
#pragma once

#include "task.h"

struct TREE;
using POINT = task::Ptr<TREE>;

// One node: its character and the nodes built from the parts of the in-order
// range before and after that character (nil when there is none).
struct TREE {
  unsigned char ROOT;
  POINT LEFT;
  POINT RIGHT;
};
static_assert(sizeof(TREE) == 12, "a TREE record is 12 bytes");

extern task::ShortString ZX;  // the first line: in-order
extern task::ShortString HX;  // the second line: post-order
extern POINT HEAD;            // the root of the built tree; nil when the first line is empty

// Where the two parts of an in-order range lie in its post-order range:
// MIN1 and MAX1 the first and the last position holding a character of the
// left part (32767 and 0 when none does), MIN2 and MAX2 the same for the
// right part.
struct BOUNDS {
  task::Integer MIN1;
  task::Integer MAX1;
  task::Integer MIN2;
  task::Integer MAX2;
};

// Measures the two parts of the in-order range Z1..Z2 split at M, Z1..M - 1
// and M + 1..Z2, within the post-order range H1..H2. Every match counts. It
// runs inside GEN's call and adds none of its own to the report's chain.
BOUNDS PARTS(task::Integer Z1, task::Integer M, task::Integer Z2, task::Integer H1,
             task::Integer H2);
