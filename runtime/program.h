#pragma once

#include "about.h"

// Each program tells its name and what it reads and writes, for --help,
// --version and the line that a stop adds on a terminal.
extern const task::About ABOUT;

// Each program defines its main body; the runtime's start-up calls it once.
// It opens with TASK_CALL and ends with DO_EXIT().
[[gnu::noinline]] void MAIN_BODY();
