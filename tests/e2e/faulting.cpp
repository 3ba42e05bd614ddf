// A program of the tests' own: its main body reads a number from "t2.in"
// and makes the processor fault that the number names, in a procedure of
// its own: 1 an integer division by zero, 2 a division whose quotient does
// not fit, 3 a store to memory that is not there, 4 an instruction that
// does not exist, 7 the processor's breakpoint instruction, 8 a read of a
// file's mapping past the file's end, and on 32-bit x86 9 the overflow trap
// (into) and 10 the bound-range fault (bound). The programs' checks come
// before any such fault; this one has none, so that the fault net alone
// stops it. 5 and 6 are the divisions of 1 and 2 made as the programs make
// them, through the checked division, which tests the divisor on every
// processor, whether or not it traps. 0 makes no fault: it writes to
// "t2.out" where the faulting procedure begins, as the report shows a code
// location, and the size of its code, so that a test can tell that a
// report places a fault inside it.
#include <cstdint>

#include "faulting.h"
#include "os.h"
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
volatile unsigned char BYTE = 0;
// The first page of the address space is never mapped.
volatile std::uintptr_t NOWHERE = 16;

// The faulting procedure, alone in a section of its own, whose bounds the
// linker gives.
[[gnu::noinline, gnu::section(FAULTING_SECTION)]] void FAULT() {
  TASK_CALL;
  if (KIND == 1) QUOTIENT = LOWEST / ZERO;
  if (KIND == 2) QUOTIENT = LOWEST / MINUS_ONE;
  if (KIND == 3)
    *reinterpret_cast<volatile std::int32_t*>(NOWHERE) = 1;  // NOLINT(performance-no-int-to-ptr)
  if (KIND == 4) __builtin_trap();
  if (KIND == 5) QUOTIENT = div(Long(LOWEST), Long(ZERO)).value();
  if (KIND == 6) QUOTIENT = div(Long(LOWEST), Long(MINUS_ONE)).value();
  if (KIND == 7) {
#if defined(__x86_64__) || defined(__i386__)
    asm volatile("int3");
#elif defined(__aarch64__)
    asm volatile("brk #0");
#elif defined(__arm__)
    asm volatile("bkpt #0");
#elif defined(__riscv)
    asm volatile("ebreak");
#elif defined(__powerpc__)
    asm volatile("trap");
#elif defined(__sparc__)
    asm volatile("ta 1");
#elif defined(__m68k__)
    asm volatile("trap #15");
#elif defined(__mips__)
    asm volatile("break");
#elif defined(__s390x__)
    // No breakpoint instruction of its own: compare and trap, on equal.
    asm volatile("crte %%r0,%%r0" ::: "memory");
#elif defined(__alpha__)
    asm volatile("call_pal 0x80");
#elif defined(__hppa__)
    asm volatile("break 4, 8");
#elif defined(__sh__)
    asm volatile("trapa #0xc3");
#elif defined(__wasm__)
    // No breakpoint instruction: the one trap there is.
    __builtin_trap();
#else
#error "the faulting program does not know this processor's breakpoint instruction"
#endif
  }
  // Without the mapping no fault comes, and the run ends with status 0.
  if (KIND == 8) {
    if (const volatile unsigned char* past = past_a_mapping_end("t2.in")) BYTE = *past;
  }
#if defined(__i386__)
  // The overflow flag set, then the trap on overflow.
  if (KIND == 9) asm volatile("movb $127, %%al\n\taddb $1, %%al\n\tinto" ::: "eax", "cc");
  // An index of 2 against the bounds 0 and 1.
  if (KIND == 10) {
    static std::int32_t bounds[2] = {0, 1};
    std::int32_t index = 2;
    asm volatile("bound %0, %1" : : "r"(index), "m"(bounds));
  }
#endif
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
  if (KIND == 0) {
    const auto begin = reinterpret_cast<std::uintptr_t>(faulting_code_begin());
    const auto end = reinterpret_cast<std::uintptr_t>(faulting_code_end());
    ASSIGN(OUTPUT, "t2.out");
    REWRITE(OUTPUT);
    INT_IOCHECK();
    WRITE_SINT(0, OUTPUT, Long(static_cast<std::int32_t>(begin - os::image_base())));
    WRITE_CHAR(0, OUTPUT, ' ');
    WRITE_SINT(0, OUTPUT, Long(static_cast<std::int32_t>(end - begin)));
    WRITELN_END(OUTPUT);
    INT_IOCHECK();
    CLOSE(OUTPUT);
    INT_IOCHECK();
  }
  FAULT();
  DO_EXIT();
}
