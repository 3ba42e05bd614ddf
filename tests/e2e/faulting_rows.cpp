// Processor faults: each stops the program through the fault net with its
// run-time error and a whole report, located at the faulting instruction
// inside the procedure that made it.
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "report_shape.h"
#include "runner.h"

// The sanitizers catch these faults themselves, before the fault net.
#ifndef TASK_SANITIZED

namespace {

using e2e::kAbsent;
using e2e::Row;

const std::vector<Row> kRows = {
// Only the x86 processors trap on an integer division: elsewhere a division
// by zero gives some number, and the quotient that does not fit another.
#if defined(__x86_64__) || defined(__i386__)
    {"integer_division_by_zero_is_200", "1\r\n", kAbsent, 200, 2, {.processor_fault = true}},
    {"quotient_that_does_not_fit_is_200", "2\r\n", kAbsent, 200, 2, {.processor_fault = true}},
#endif
    // The programs' own divisions test the divisor first, on every processor.
    {"checked_division_by_zero_is_200", "5\r\n", kAbsent, 200, 2},
    {"checked_quotient_that_does_not_fit_is_200", "6\r\n", kAbsent, 200, 2},
    {"store_to_memory_not_there_is_216", "3\r\n", kAbsent, 216, 2, {.processor_fault = true}},
    {"invalid_instruction_is_216", "4\r\n", kAbsent, 216, 2, {.processor_fault = true}},
    // A trap of the debugger's: int3, brk, ebreak and the like.
    {"breakpoint_instruction_is_216", "7\r\n", kAbsent, 216, 2, {.processor_fault = true}},
    // The page after a file's end in its mapping: a bus error on POSIX.
    {"read_past_a_mapping_end_is_216", "8\r\n", kAbsent, 216, 2, {.processor_fault = true}},
#if defined(__i386__)
    // The overflow trap and the bound-range fault of 32-bit x86.
    {"overflow_trap_is_215",
     "9\r\n",
     kAbsent,
     215,
     2,
     {.processor_fault = true, .trap_number = true}},
    {"bound_range_fault_is_201",
     "10\r\n",
     kAbsent,
     201,
     2,
     {.processor_fault = true, .trap_number = true}},
#endif
};

E2E_OWN_SUITE(Faulting, FAULTING_PATH, e2e::Program::partcount, kRows);

// The report places a processor fault at the faulting instruction, which
// the signal's saved registers give, inside the procedure that made it: not
// at the innermost call's return place (where a fault the registers do not
// locate would land), nor anywhere another register points.
TEST(FaultingAddress, IsInsideTheFaultingProcedure) {
  if (e2e::is_module(e2e::helper_path(FAULTING_PATH).c_str()))
    GTEST_SKIP() << "WebAssembly: a module cannot catch a processor fault";
  // The program tells where the procedure's code lies.
  const e2e::Outcome bounds =
      e2e::run(FAULTING_PATH, e2e::Program::partcount, {"bounds", "0\r\n", kAbsent, 0});
  ASSERT_EQ(bounds.status, 0) << bounds.report;
  ASSERT_TRUE(bounds.out.has_value());
  std::istringstream words(*bounds.out);
  std::uint32_t begin = 0;
  std::uint32_t size = 0;
  ASSERT_TRUE(words >> begin >> size) << *bounds.out;
  ASSERT_GT(size, 0u);
  for (const Row& row : kRows) {
    const e2e::Outcome outcome = e2e::run(FAULTING_PATH, e2e::Program::partcount, row);
    std::vector<std::string> lines;
    ASSERT_TRUE(test_support::split_report(outcome.report, lines)) << row.name;
    ASSERT_GE(lines.size(), 3u) << row.name << ": " << outcome.report;
    const auto address = static_cast<std::uint32_t>(std::stoul(lines[1].substr(4), nullptr, 16));
    EXPECT_GE(address, begin) << row.name << ": " << outcome.report;
    EXPECT_LT(address, begin + size) << row.name << ": " << outcome.report;
  }
}

}  // namespace

#endif
