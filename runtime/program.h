#pragma once

// Each program defines its main body; the runtime's start-up calls it once.
// It opens with TASK_CALL and ends with DO_EXIT().
[[gnu::noinline]] void MAIN_BODY();
