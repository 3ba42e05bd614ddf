// The counting function of partcount: the number of ways to choose K more
// terms, each at least S, that add up to T.
#pragma once

#include "task.h"

// The program's F: the recursion's outcome, with the work that cannot change
// it left out.
[[gnu::noinline]] task::Long F(task::Integer S, task::Integer T, task::Integer K);

// The same function by plain recursion, one call per pass; the tests compare
// F against it.
[[gnu::noinline]] task::Long F_LITERAL(task::Integer S, task::Integer T, task::Integer K);

// The program's F as an iteration with the recursion's outcome, its report
// included, for hosts whose stack cannot hold the deepest runs.
[[gnu::noinline]] task::Long F_STEPPED(task::Integer S, task::Integer T, task::Integer K);
