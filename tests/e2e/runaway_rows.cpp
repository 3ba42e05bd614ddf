// A runaway recursion: the stack the runtime gives the main body runs out,
// and the run stops with run-time error 202 and its report, whatever the
// process's own stack limit.
#include <vector>

#include <gtest/gtest.h>

#include "runner.h"

namespace {

using e2e::kAbsent;
using e2e::Row;

const std::vector<Row> kRows = {
    {"stack_overflow_is_202", "", kAbsent, 202, 257},
    {"stack_overflow_under_a_256_kib_limit_on_a_terminal",
     "",
     kAbsent,
     202,
     9,
     {.stdout_kind = e2e::Stdout::pty, .stack_kib = 256}},
    // Fault signals blocked by whoever started the program: the runtime
    // unblocks them, so the overflow still ends with its report.
    {"stack_overflow_with_fault_signals_blocked", "", kAbsent, 202, 257, {.faults_blocked = true}},
#ifndef TASK_SANITIZED
    // Too little address space for the runtime's own stack (8 MiB, its
    // smallest, and its guard do not fit): the main body runs on the
    // process's stack, whose end is just as much a stack overflow. (The
    // sanitizers cannot start at all under such a limit.)
    {"stack_overflow_on_the_process_stack",
     "",
     kAbsent,
     202,
     257,
     {.stack_kib = 1024, .address_space_kib = 8 << 10}},
    {"stack_overflow_on_the_process_stack_with_fault_signals_blocked",
     "",
     kAbsent,
     202,
     257,
     {.stack_kib = 1024, .address_space_kib = 8 << 10, .faults_blocked = true}},
#endif
};

E2E_OWN_SUITE(Runaway, RUNAWAY_PATH, e2e::Program::partcount, kRows);

// At each level a call with a frame of 128 KiB that touches only its top
// page: the stack runs out far above the stack pointer, past the reach of a
// frame's first touch, and the guard's bounds alone tell it for a stack
// overflow.
const std::vector<Row> kWideRows = {
    {"stack_overflow_in_a_frame_of_128_kib_is_202", "", kAbsent, 202, 257},
};

E2E_OWN_SUITE(RunawayWide, RUNAWAY_WIDE_PATH, e2e::Program::partcount, kWideRows);

}  // namespace
