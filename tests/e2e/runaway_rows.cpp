// A runaway recursion: the stack the runtime gives the main body runs out,
// and the run stops with run-time error 202 and its report, whatever the
// process's own stack limit.
#include <cstdio>
#include <string>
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
#ifndef TASK_SANITIZED
    // On the process's stack, whose bounds come from its limit.
    {"stack_overflow_in_a_frame_of_128_kib_on_the_process_stack_is_202",
     "",
     kAbsent,
     202,
     257,
     {.stack_kib = 1024, .address_space_kib = 8 << 10}},
#endif
};

E2E_OWN_SUITE(RunawayWide, RUNAWAY_WIDE_PATH, e2e::Program::partcount, kWideRows);

// Where the stack ends at the runtime's own check (a module's), the stop
// and its report run in the room kept below the limit: they take a quarter
// of it at most, so that a stop deeper in the runtime's own calls, or a
// report a build makes larger, still fits.
TEST(StopRoom, TheStopTakesAQuarterOfItsRoomAtMost) {
  const std::string path = e2e::helper_path(STOP_ROOM_PATH);
  if (!e2e::is_module(path.c_str()))
    GTEST_SKIP() << "the stack ends at a guard that the system keeps, not at the runtime's check";
  const Row row = {"stop_room", "", kAbsent, 202, 0, {.stderr_kind = e2e::Stderr::pipe}};
  const e2e::Outcome outcome = e2e::run(path.c_str(), e2e::Program::partcount, row);
  ASSERT_EQ(outcome.status, 202) << outcome.errors;
  unsigned long used = 0;
  unsigned long room = 0;
  ASSERT_EQ(std::sscanf(outcome.errors.c_str(), "stop used %lu of %lu", &used, &room), 2)
      << outcome.errors;
  EXPECT_LE(4 * used, room) << outcome.errors;
}

}  // namespace
