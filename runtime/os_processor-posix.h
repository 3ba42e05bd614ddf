// What the runtime knows of each processor, one block a processor: where the
// signal's context holds the interrupted instruction and stack pointer, the
// trap numbers and the conditional trap that tell some faults apart, and the
// few instructions that move the main body onto the runtime's own stack. The
// fault net (os_faults-posix.cpp), its table (os_tables-posix.cpp) and the
// stack (os_stack-posix.cpp) read it; a new processor is a block more.
//
// A block is the struct Processor, which gives:
// - fault_registers(info, context): the interrupted instruction and stack
//   pointer, from the signal handler's third argument;
// - call_on(start, entry): sets the stack pointer to the end of the stack
//   where it starts (a boundary of 16 bytes: its top, or its lowest byte
//   where it grows up), past what the processor's calling convention has a
//   caller leave there, and calls the entry, which never returns: nothing
//   of the old stack is kept, and the instruction after the call is one that
//   faults. Where the convention has a frame pointer, it is set to 0 first,
//   the end of a walk of the frames. The alternate signal stack and the
//   signal mask stay as they are.
// and, where the processor has them in place of ProcessorBase's none:
// - kStackGrowsUp: the stack grows towards higher addresses, so that the
//   runtime's stack is laid out the other way round (os_stack-posix.cpp)
//   and runs out at its upper end;
// - kTraps and trap_number(context): the trap numbers of the overflow trap
//   and the bound-range fault, which the kernel delivers as SIGSEGV of its
//   own, and the number of the trap that the context holds;
// - is_conditional_trap(info, context): a conditional trap instruction that
//   the kernel passes on as SIGFPE.
#pragma once

#include <signal.h>
#include <ucontext.h>

#include <cstdint>

namespace task::os {

// The interrupted instruction and stack pointer, as the signal's context
// holds them, which is as integers.
struct Registers {
  const void* pc;
  std::uintptr_t sp;
};

// No trap number: the context holds none, or the processor has no such trap.
inline constexpr int kNoTrap = -1;

struct TrapNumbers {
  int overflow = kNoTrap;
  int bound_range = kNoTrap;
};

// What a processor has none of, and what every block reads with.
struct ProcessorBase {
  static constexpr bool kStackGrowsUp = false;
  static constexpr TrapNumbers kTraps{};
  static int trap_number(const void* /*context*/) { return kNoTrap; }
  static bool is_conditional_trap(const siginfo_t& /*info*/, const void* /*context*/) {
    return false;
  }

  template <typename Context = ucontext_t>
  static const auto& machine(const void* context) {
    return static_cast<const Context*>(context)->uc_mcontext;
  }
  // The registers as the context saves them, as integers, read in their
  // order.
  template <typename Pc, typename Sp>
  static Registers saved(const Pc& pc, const Sp& sp) {
    return {reinterpret_cast<const void*>(  // NOLINT(performance-no-int-to-ptr)
                static_cast<std::uintptr_t>(pc)),
            static_cast<std::uintptr_t>(sp)};
  }
};

#if defined(__linux__)
#if defined(__x86_64__) || defined(__i386__)
// Both x86 processors, which differ in their registers' names. The trap
// number that the kernel saves tells the overflow trap (into) and the
// bound-range fault (bound) from a protection fault, all three delivered as
// SIGSEGV.
struct Processor : ProcessorBase {
#if defined(__x86_64__)
  static constexpr int kPc = REG_RIP;
  static constexpr int kSp = REG_RSP;
#define TASK_X86_STACK_POINTER "rsp"
#else
  static constexpr int kPc = REG_EIP;
  static constexpr int kSp = REG_ESP;
#define TASK_X86_STACK_POINTER "esp"
#endif
  static Registers fault_registers(const siginfo_t& /*info*/, const void* context) {
    const mcontext_t& m = machine(context);
    return saved(m.gregs[kPc], m.gregs[kSp]);
  }
  static constexpr TrapNumbers kTraps{4, 5};
  static int trap_number(const void* context) {
    return static_cast<int>(machine(context).gregs[REG_TRAPNO]);
  }
  // The call leaves the stack as every function finds it at entry: the
  // return address just past a 16-byte boundary.
  [[noreturn]] static void call_on(const unsigned char* top, void (*entry)()) {
    asm volatile("mov %0, %%" TASK_X86_STACK_POINTER "\n\txor %%ebp, %%ebp\n\tcall *%1\n\tud2"
                 :
                 : "r"(top), "a"(entry)
                 : "memory");
    __builtin_unreachable();
  }
#undef TASK_X86_STACK_POINTER
};
#elif defined(__aarch64__)
struct Processor : ProcessorBase {
  static Registers fault_registers(const siginfo_t& /*info*/, const void* context) {
    const mcontext_t& m = machine(context);
    return saved(m.pc, m.sp);
  }
  // The entry goes through the link register, which the call sets anyway, so
  // that the frame pointer can be cleared whichever register held it.
  [[noreturn]] static void call_on(const unsigned char* top, void (*entry)()) {
    asm volatile("mov sp, %0\n\tmov x30, %1\n\tmov x29, xzr\n\tblr x30\n\tbrk #0"
                 :
                 : "r"(top), "r"(entry)
                 : "x30", "memory");
    __builtin_unreachable();
  }
};
#elif defined(__arm__)
struct Processor : ProcessorBase {
  static Registers fault_registers(const siginfo_t& /*info*/, const void* context) {
    const mcontext_t& m = machine(context);
    return saved(m.arm_pc, m.arm_sp);
  }
  // The frame pointer is r7 in Thumb code and r11 in ARM code, and neither by
  // rule: it is left as it is.
  [[noreturn]] static void call_on(const unsigned char* top, void (*entry)()) {
    asm volatile("mov sp, %0\n\tblx %1\n\tudf #0" : : "r"(top), "r"(entry) : "lr", "memory");
    __builtin_unreachable();
  }
};
#elif defined(__riscv) && __riscv_xlen == 64
struct Processor : ProcessorBase {
  static Registers fault_registers(const siginfo_t& /*info*/, const void* context) {
    const mcontext_t& m = machine(context);
    return saved(m.__gregs[REG_PC], m.__gregs[REG_SP]);
  }
  // As on 64-bit ARM, through the return address register.
  [[noreturn]] static void call_on(const unsigned char* top, void (*entry)()) {
    asm volatile("mv sp, %0\n\tmv ra, %1\n\tli s0, 0\n\tjalr ra\n\tunimp"
                 :
                 : "r"(top), "r"(entry)
                 : "ra", "memory");
    __builtin_unreachable();
  }
};
#elif defined(__s390x__)
struct Processor : ProcessorBase {
  // Register 15 is the stack pointer.
  static Registers fault_registers(const siginfo_t& /*info*/, const void* context) {
    const mcontext_t& m = machine(context);
    return saved(m.psw.addr, m.gregs[15]);
  }
  // A conditional trap instruction (compare and trap) raises a data
  // exception whose code, 0xFF in the floating-point control register, the
  // kernel passes on as SIGFPE with no code of its own.
  static bool is_conditional_trap(const siginfo_t& /*info*/, const void* context) {
    return ((machine(context).fpregs.fpc >> 8) & 0xFF) == 0xFF;
  }
  // A caller leaves 160 bytes at the stack pointer, where the called
  // function saves its registers; their first word, the back chain, is 0 in
  // fresh memory. The halfword 0 is no instruction.
  [[noreturn]] static void call_on(const unsigned char* top, void (*entry)()) {
    asm volatile("lgr %%r15, %0\n\tbasr %%r14, %1\n\t.short 0"
                 :
                 : "a"(top - 160), "a"(entry)
                 : "r14", "memory");
    __builtin_unreachable();
  }
};
#elif defined(__powerpc64__)
// Both 64-bit POWER ABIs.
struct Power64 : ProcessorBase {
  // Slot 32 is the next instruction (PT_NIP), register 1 the stack pointer.
  static Registers fault_registers(const siginfo_t& /*info*/, const void* context) {
    const mcontext_t& m = machine(context);
    return saved(m.gp_regs[32], m.gp_regs[1]);
  }
};
#if defined(_CALL_ELF) && _CALL_ELF == 2
struct Processor : Power64 {
  // A caller leaves a frame of 32 bytes at the stack pointer, whose first
  // word, the back chain, is 0; a function called through a pointer finds
  // its own address in register 12, from which it finds its data.
  [[noreturn]] static void call_on(const unsigned char* top, void (*entry)()) {
    asm volatile("mr 12, %1\n\tmtctr 12\n\tmr 1, %0\n\tli 0, 0\n\tstd 0, 0(1)\n\tbctrl\n\ttrap"
                 :
                 : "b"(top - 32), "r"(entry)
                 : "r0", "r12", "ctr", "lr", "memory");
    __builtin_unreachable();
  }
};
#else
// The first ABI (big-endian): a function pointer is the address of the
// function's descriptor, which holds its entry, its table of contents
// (register 2) and its environment (register 11).
struct Processor : Power64 {
  // A caller leaves a frame of 112 bytes at the stack pointer (the back
  // chain, 0, the saved registers' words and the parameters' save area).
  [[noreturn]] static void call_on(const unsigned char* top, void (*entry)()) {
    asm volatile(
        "ld 0, 0(%1)\n\tmtctr 0\n\tld 2, 8(%1)\n\tld 11, 16(%1)\n\tmr 1, %0\n\tli 0, 0\n\t"
        "std 0, 0(1)\n\tbctrl\n\ttrap"
        :
        : "b"(top - 112), "b"(entry)
        : "r0", "r11", "ctr", "lr", "memory");
    __builtin_unreachable();
  }
};
#endif
#elif defined(__powerpc__)
struct Processor : ProcessorBase {
  // The registers lie where the context's pointer to them says; slot 32 is
  // the next instruction (PT_NIP), register 1 the stack pointer.
  static Registers fault_registers(const siginfo_t& /*info*/, const void* context) {
    const mcontext_t& m = *static_cast<const ucontext_t*>(context)->uc_mcontext.uc_regs;
    return saved(m.gregs[32], m.gregs[1]);
  }
  // A caller leaves a frame of 16 bytes at the stack pointer, whose first
  // word, the back chain, is 0, and whose second takes the called
  // function's return address.
  [[noreturn]] static void call_on(const unsigned char* top, void (*entry)()) {
    asm volatile("mtctr %1\n\tmr 1, %0\n\tli 0, 0\n\tstw 0, 0(1)\n\tbctrl\n\ttrap"
                 :
                 : "b"(top - 16), "r"(entry)
                 : "r0", "ctr", "lr", "memory");
    __builtin_unreachable();
  }
};
#elif defined(__mips__) && (_MIPS_SIM == _ABI64 || _MIPS_SIM == _ABIO32)
struct Processor : ProcessorBase {
  // Register 29 is the stack pointer.
  static Registers fault_registers(const siginfo_t& /*info*/, const void* context) {
    const mcontext_t& m = machine(context);
    return saved(m.pc, m.gregs[29]);
  }
  // With the 32-bit ABI a caller leaves 16 bytes at the stack pointer, where
  // the called function may save its register arguments; with the 64-bit
  // ABI nothing. A function called through a pointer finds its own address
  // in register 25, from which it finds its data; the call's delay slot is
  // left empty.
  [[noreturn]] static void call_on(const unsigned char* top, void (*entry)()) {
    constexpr int kArgumentArea = _MIPS_SIM == _ABIO32 ? 16 : 0;
    asm volatile(
        ".set push\n\t.set noreorder\n\tmove $25, %1\n\tmove $sp, %0\n\tjalr $25\n\tnop\n\t"
        "break\n\t.set pop"
        :
        : "r"(top - kArgumentArea), "r"(entry)
        : "$25", "$31", "memory");
    __builtin_unreachable();
  }
};
#elif defined(__sparc__) && defined(__arch64__)
struct Processor : ProcessorBase {
  // The handler's third argument is the kernel's signal context, not a
  // ucontext_t; register 14 of its window (%o6) is the stack pointer, which
  // lies 2047 bytes (the stack bias) below the stack's words.
  static constexpr std::uintptr_t kStackBias = 2047;
  static Registers fault_registers(const siginfo_t& /*info*/, const void* context) {
    const auto& regs = static_cast<const struct sigcontext*>(context)->sigc_regs;
    return saved(regs.tpc, regs.u_regs[14] + kStackBias);
  }
  // A caller leaves 176 bytes above the stack pointer (less its bias), where
  // the called function's register window is saved and its arguments
  // stored. The frame pointer, the called function's caller's stack pointer,
  // is the new stack pointer itself.
  [[noreturn]] static void call_on(const unsigned char* top, void (*entry)()) {
    asm volatile("mov %0, %%sp\n\tjmpl %1, %%o7\n\tnop\n\tilltrap 0"
                 :
                 : "r"(top - 176 - kStackBias), "r"(entry)
                 : "o7", "memory");
    __builtin_unreachable();
  }
};
#elif defined(__m68k__)
struct Processor : ProcessorBase {
  // A trap instruction (trap #n, 2 bytes: trap #15, the breakpoint, comes as
  // SIGTRAP, the others, __builtin_trap's trap #7 among them, as SIGILL)
  // leaves the address of the next instruction: the fault's place is the
  // trap's.
  static constexpr std::uintptr_t kTrapLength = 2;
  static Registers fault_registers(const siginfo_t& info, const void* context) {
    const mcontext_t& m = machine(context);
    const bool after_trap = (info.si_signo == SIGILL && info.si_code == ILL_ILLTRP) ||
                            (info.si_signo == SIGTRAP && info.si_code == TRAP_BRKPT);
    return saved(static_cast<std::uintptr_t>(m.gregs[R_PC]) - (after_trap ? kTrapLength : 0),
                 m.gregs[R_SP]);
  }
  // The argumentless call takes nothing from the stack; the frame pointer
  // (a6) is cleared.
  [[noreturn]] static void call_on(const unsigned char* top, void (*entry)()) {
    asm volatile("move.l %0, %%sp\n\tsuba.l %%a6, %%a6\n\tjsr (%1)\n\tillegal"
                 :
                 : "r"(top), "a"(entry)
                 : "memory");
    __builtin_unreachable();
  }
};
#elif defined(__alpha__)
struct Processor : ProcessorBase {
  // Register 30 is the stack pointer.
  static Registers fault_registers(const siginfo_t& /*info*/, const void* context) {
    const mcontext_t& m = machine(context);
    return saved(m.sc_pc, m.sc_regs[30]);
  }
  // A function called through a pointer finds its own address in register
  // 27, from which it finds its data; register 15 is the frame pointer. The
  // instruction after the call is the bug check, a trap.
  [[noreturn]] static void call_on(const unsigned char* top, void (*entry)()) {
    asm volatile("mov %1, $27\n\tmov %0, $30\n\tmov $31, $15\n\tjsr $26, ($27)\n\tcall_pal 0x81"
                 :
                 : "r"(top), "r"(entry)
                 : "$26", "$27", "memory");
    __builtin_unreachable();
  }
};
#elif defined(__hppa__)
struct Processor : ProcessorBase {
  static constexpr bool kStackGrowsUp = true;
  // Register 30 is the stack pointer. The instruction's address carries the
  // privilege level in its two low bits.
  static Registers fault_registers(const siginfo_t& /*info*/, const void* context) {
    const mcontext_t& m = machine(context);
    return saved(m.sc_iaoq[0] & ~3UL, m.sc_gr[30]);
  }
  // The conditional trap instructions (add and trap on condition, which the
  // division routines use on a zero divisor) come as SIGFPE with a code of
  // their own.
  static bool is_conditional_trap(const siginfo_t& info, const void* /*context*/) {
    return info.si_code == FPE_CONDTRAP;
  }
  // The stack pointer is the first free byte, on a boundary of 64 bytes; a
  // caller leaves 64 bytes below it (the frame marker, where the called
  // function saves its return pointer, and the argument words). A call
  // through a pointer goes through the routine that the compiler calls for
  // it, which takes the pointer in register 22 whether it is the code's
  // address or a function descriptor's; the return pointer is register 2.
  [[noreturn]] static void call_on(const unsigned char* start, void (*entry)()) {
    asm volatile(
        "copy %1, %%r22\n\tcopy %0, %%r30\n\tbl $$dyncall, %%r31\n\t"
        "copy %%r31, %%r2\n\tbreak 0, 0"
        :
        : "r"(start + 64), "r"(entry)
        : "r1", "r2", "r22", "r31", "memory");
    __builtin_unreachable();
  }
};
#elif defined(__sh__)
struct Processor : ProcessorBase {
  // Register 15 is the stack pointer.
  static Registers fault_registers(const siginfo_t& /*info*/, const void* context) {
    const mcontext_t& m = machine(context);
    return saved(m.pc, m.gregs[15]);
  }
  // Register 14 is the frame pointer, set to 0 after the entry is in
  // register 0; the call's delay slot is left empty, and the instruction
  // after it is a trap of the kernel's.
  [[noreturn]] static void call_on(const unsigned char* top, void (*entry)()) {
    asm volatile("mov %0, r15\n\tmov #0, r14\n\tjsr @%1\n\tnop\n\ttrapa #0x3e"
                 :
                 : "r"(top), "z"(entry)
                 : "pr", "memory");
    __builtin_unreachable();
  }
};
#else
#error "the runtime does not know this processor: add its block to os_processor-posix.h"
#endif
#else
#error "the runtime does not know this system's saved registers: add its blocks here"
#endif

}  // namespace task::os
