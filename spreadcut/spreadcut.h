// spreadcut's records and global state, shared by its main body and by the
// layering, which lives in a file of its own so that the plain scan can stand
// in for it in a build of the tests.
#pragma once

#include "task.h"

constexpr std::int32_t MAXN = 300;

// One edge line of the input.
struct IN_NODE;
using L_IN = task::Ptr<IN_NODE>;
struct IN_NODE {
  task::Integer A;
  task::Integer B;
  L_IN NEXT;
};
static_assert(sizeof(IN_NODE) == 8);

// A head record G[i] (V: the length of node i's child list, NEXT: its first
// entry) or a list entry (V: a child's node number, NEXT: the next entry).
struct NODE;
using POINT = task::Ptr<NODE>;
struct NODE {
  task::Integer V;
  POINT NEXT;
};
static_assert(sizeof(NODE) == 8);

extern task::Integer N;
extern task::Integer P;
extern L_IN H1;  // dummy first record of the edge list
extern L_IN P1;
extern L_IN P2;
extern task::Integer R;
extern task::Integer S;
extern task::Integer I;
extern task::Array<task::Integer, 1, MAXN> F;  // the queue of the layering; 0: an empty entry
extern task::Integer FH;                       // the entry being expanded
extern task::Integer FT;                       // the first empty entry
extern task::Array<POINT, 1, MAXN> G;          // the head record of each node 1..N
extern POINT GP;
extern POINT GQ;

// The layering: expands each queue entry F[FH] once, in queue order, by
// attaching every edge of the remaining edge list that touches it, in file
// order. It runs inside the main body's call and adds none of its own to the
// report's chain.
void LAYER();
