// A program of the tests' own: its main body reads a number from "t2.in"
// and makes the processor fault that the number names, in a procedure of
// its own: 1 an integer division by zero, 2 a division whose quotient does
// not fit, 3 a store to memory that is not there, 4 an instruction that
// does not exist. The programs' checks come before any such fault; this one
// has none, so that the fault net alone stops it. 5 and 6 are the divisions
// of 1 and 2 made as the programs make them, through the checked division,
// which tests the divisor on every processor, whether or not it traps.
#include <cstdint>

#include "task.h"

using namespace task;

const About ABOUT = {"faulting", "Makes the processor fault that t2.in names.\n"};

Integer KIND;

// Volatile, so that the compiler neither sees the faults coming nor leaves
// their instructions out.
volatile std::int32_t ZERO = 0;
volatile std::int32_t MINUS_ONE = -1;
volatile std::int32_t LOWEST = INT32_MIN;
volatile std::int32_t QUOTIENT = 0;
// The first page of the address space is never mapped.
volatile std::uintptr_t NOWHERE = 16;

[[gnu::noinline]] void FAULT() {
  TASK_CALL;
  if (KIND == 1) QUOTIENT = LOWEST / ZERO;
  if (KIND == 2) QUOTIENT = LOWEST / MINUS_ONE;
  if (KIND == 3)
    *reinterpret_cast<volatile std::int32_t*>(NOWHERE) = 1;  // NOLINT(performance-no-int-to-ptr)
  if (KIND == 4) __builtin_trap();
  if (KIND == 5) QUOTIENT = div(Long(LOWEST), Long(ZERO)).value();
  if (KIND == 6) QUOTIENT = div(Long(LOWEST), Long(MINUS_ONE)).value();
}

void MAIN_BODY() {
  TASK_CALL;
  ASSIGN(INPUT, "t2.in");
  RESET(INPUT);
  INT_IOCHECK();
  KIND = READ_SINT(INPUT);
  READLN_END(INPUT);
  INT_IOCHECK();
  CLOSE(INPUT);
  INT_IOCHECK();
  FAULT();
  DO_EXIT();
}
