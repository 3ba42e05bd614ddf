// The counting function of partcount: the number of ways to choose K more
// terms, each at least S, that add up to T.
#pragma once

#include "task.h"

[[gnu::noinline]] task::Long F(task::Integer S, task::Integer T, task::Integer K);
