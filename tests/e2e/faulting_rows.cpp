// Processor faults: each stops the program through the fault net with its
// run-time error and a whole report, located at the faulting instruction
// inside the procedure that made it.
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
};

E2E_OWN_SUITE(Faulting, FAULTING_PATH, e2e::Program::partcount, kRows);

// The report places a processor fault at the faulting instruction, which
// the signal's saved registers give, not at the innermost call's return
// place (where a fault the registers do not locate would land).
TEST(FaultingAddress, IsTheFaultingInstruction) {
  if (e2e::is_module(e2e::helper_path(FAULTING_PATH).c_str()))
    GTEST_SKIP() << "WebAssembly: a module cannot catch a processor fault";
  for (const Row& row : kRows) {
    const e2e::Outcome outcome = e2e::run(FAULTING_PATH, e2e::Program::partcount, row);
    std::vector<std::string> lines;
    ASSERT_TRUE(e2e::split_report(outcome.report, lines)) << row.name;
    ASSERT_GE(lines.size(), 3u) << row.name << ": " << outcome.report;
    EXPECT_NE(lines[1], lines[2]) << row.name << ": " << outcome.report;
  }
}

}  // namespace

#endif
