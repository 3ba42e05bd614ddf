// The fault net of POSIX systems: the fault signals and the interrupt keys
// become fault kinds, located at the faulting instruction. Beside each
// processor's saved registers stands its move onto the runtime's stack.
#include <signal.h>
#include <ucontext.h>

#include <cstdint>
#include <initializer_list>

#include "os.h"
#include "os_faults-posix.h"
#include "os_tables-posix.h"

namespace task::os {

namespace {

constexpr std::size_t kSignalStackSize = std::size_t{256} << 10;

alignas(16) unsigned char signal_stack[kSignalStackSize];
FaultHandler fault_handler = nullptr;
std::uintptr_t guard_low = 0;
std::uintptr_t guard_high = 0;

// The interrupted instruction and stack pointer, as the signal's context
// holds them.
struct Registers {
  const void* pc;
  std::uintptr_t sp;
};

// Each processor's part of the fault net: where the signal's context holds
// the interrupted instruction and stack pointer, and the few instructions
// that move the main body onto the runtime's own stack (os_stack-posix.cpp).
// The move sets the stack pointer to the stack's top, less what the
// processor's calling convention has a caller leave there, and calls the
// entry, which never returns: nothing of the old stack is kept, and the
// instruction after the call is one that faults. Where the convention has a
// frame pointer, it is set to 0 first, the end of a walk of the frames.
//
// The saved registers hold addresses as integers.
// NOLINTBEGIN(performance-no-int-to-ptr)
#if defined(__linux__)
#if defined(__x86_64__)
Registers fault_registers(const ucontext_t& uc) {
  const mcontext_t& m = uc.uc_mcontext;
  return {reinterpret_cast<const void*>(m.gregs[REG_RIP]),
          static_cast<std::uintptr_t>(m.gregs[REG_RSP])};
}
// The call leaves the stack as every function finds it at entry: 8 bytes
// past a 16-byte boundary.
[[noreturn]] void call_on(const unsigned char* top, void (*entry)()) {
  asm volatile("mov %0, %%rsp\n\txor %%ebp, %%ebp\n\tcall *%1\n\tud2"
               :
               : "r"(top), "a"(entry)
               : "memory");
  __builtin_unreachable();
}
#elif defined(__i386__)
Registers fault_registers(const ucontext_t& uc) {
  const mcontext_t& m = uc.uc_mcontext;
  return {reinterpret_cast<const void*>(m.gregs[REG_EIP]),
          static_cast<std::uintptr_t>(m.gregs[REG_ESP])};
}
[[noreturn]] void call_on(const unsigned char* top, void (*entry)()) {
  asm volatile("mov %0, %%esp\n\txor %%ebp, %%ebp\n\tcall *%1\n\tud2"
               :
               : "r"(top), "a"(entry)
               : "memory");
  __builtin_unreachable();
}
#elif defined(__aarch64__)
Registers fault_registers(const ucontext_t& uc) {
  const mcontext_t& m = uc.uc_mcontext;
  return {reinterpret_cast<const void*>(m.pc), static_cast<std::uintptr_t>(m.sp)};
}
// The entry goes through the link register, which the call sets anyway, so
// that the frame pointer can be cleared whichever register held it.
[[noreturn]] void call_on(const unsigned char* top, void (*entry)()) {
  asm volatile("mov sp, %0\n\tmov x30, %1\n\tmov x29, xzr\n\tblr x30\n\tbrk #0"
               :
               : "r"(top), "r"(entry)
               : "x30", "memory");
  __builtin_unreachable();
}
#elif defined(__arm__)
Registers fault_registers(const ucontext_t& uc) {
  const mcontext_t& m = uc.uc_mcontext;
  return {reinterpret_cast<const void*>(m.arm_pc), static_cast<std::uintptr_t>(m.arm_sp)};
}
// The frame pointer is r7 in Thumb code and r11 in ARM code, and neither by
// rule: it is left as it is.
[[noreturn]] void call_on(const unsigned char* top, void (*entry)()) {
  asm volatile("mov sp, %0\n\tblx %1\n\tudf #0" : : "r"(top), "r"(entry) : "lr", "memory");
  __builtin_unreachable();
}
#elif defined(__riscv) && __riscv_xlen == 64
Registers fault_registers(const ucontext_t& uc) {
  const mcontext_t& m = uc.uc_mcontext;
  return {reinterpret_cast<const void*>(m.__gregs[REG_PC]),
          static_cast<std::uintptr_t>(m.__gregs[REG_SP])};
}
// As on 64-bit ARM, through the return address register.
[[noreturn]] void call_on(const unsigned char* top, void (*entry)()) {
  asm volatile("mv sp, %0\n\tmv ra, %1\n\tli s0, 0\n\tjalr ra\n\tunimp"
               :
               : "r"(top), "r"(entry)
               : "ra", "memory");
  __builtin_unreachable();
}
#elif defined(__s390x__)
// Register 15 is the stack pointer.
Registers fault_registers(const ucontext_t& uc) {
  const mcontext_t& m = uc.uc_mcontext;
  return {reinterpret_cast<const void*>(m.psw.addr), static_cast<std::uintptr_t>(m.gregs[15])};
}
// A caller leaves 160 bytes at the stack pointer, where the called function
// saves its registers; their first word, the back chain, is 0 in fresh
// memory. The halfword 0 is no instruction.
[[noreturn]] void call_on(const unsigned char* top, void (*entry)()) {
  asm volatile("lgr %%r15, %0\n\tbasr %%r14, %1\n\t.short 0"
               :
               : "a"(top - 160), "a"(entry)
               : "r14", "memory");
  __builtin_unreachable();
}
#elif defined(__powerpc64__)
// Slot 32 is the next instruction (PT_NIP), register 1 the stack pointer.
Registers fault_registers(const ucontext_t& uc) {
  const mcontext_t& m = uc.uc_mcontext;
  return {reinterpret_cast<const void*>(m.gp_regs[32]), static_cast<std::uintptr_t>(m.gp_regs[1])};
}
// A caller leaves a frame of 32 bytes at the stack pointer, whose first
// word, the back chain, is 0; a function called through a pointer finds its
// own address in register 12, from which it finds its data.
[[noreturn]] void call_on(const unsigned char* top, void (*entry)()) {
  asm volatile("mr 12, %1\n\tmtctr 12\n\tmr 1, %0\n\tli 0, 0\n\tstd 0, 0(1)\n\tbctrl\n\ttrap"
               :
               : "b"(top - 32), "r"(entry)
               : "r0", "r12", "ctr", "lr", "memory");
  __builtin_unreachable();
}
#elif defined(__mips__) && _MIPS_SIM == _ABI64
// Register 29 is the stack pointer.
Registers fault_registers(const ucontext_t& uc) {
  const mcontext_t& m = uc.uc_mcontext;
  return {reinterpret_cast<const void*>(m.pc), static_cast<std::uintptr_t>(m.gregs[29])};
}
// A function called through a pointer finds its own address in register
// 25, from which it finds its data; the call's delay slot is left empty.
[[noreturn]] void call_on(const unsigned char* top, void (*entry)()) {
  asm volatile(
      ".set push\n\t.set noreorder\n\tmove $25, %1\n\tmove $sp, %0\n\tjalr $25\n\tnop\n\t"
      "break\n\t.set pop"
      :
      : "r"(top), "r"(entry)
      : "$25", "$31", "memory");
  __builtin_unreachable();
}
#else
#error "the fault net does not know this processor: add its saved registers and its stack move"
#endif
#else
#error "the fault net does not know this system's saved registers: add a fault_registers for it"
#endif
// NOLINTEND(performance-no-int-to-ptr)

// A fault on the guard below the runtime's stack, or just below the
// interrupted stack pointer (the process's own stack, when the runtime could
// not reserve one), is the stack running out. The stack pointer moves down by
// a frame at a time, so a frame's first touch lies within that distance.
bool is_stack_overflow(std::uintptr_t address, std::uintptr_t sp) {
  constexpr std::uintptr_t kFrameReach = std::uintptr_t{64} << 10;
  if (address >= guard_low && address < guard_high) return true;
  return address < sp + 256 && address + kFrameReach >= sp;
}

// A conditional trap instruction of s390x (compare and trap) raises a data
// exception whose code, 0xFF in the floating-point control register, the
// kernel passes on as SIGFPE with no code of its own.
bool is_conditional_trap([[maybe_unused]] const ucontext_t& uc) {
#if defined(__s390x__)
  return ((uc.uc_mcontext.fpregs.fpc >> 8) & 0xFF) == 0xFF;
#else
  return false;
#endif
}

// The processor's number of the trap, where the context holds one.
int trap_number([[maybe_unused]] const ucontext_t& uc) {
#if defined(__linux__) && (defined(__x86_64__) || defined(__i386__))
  return static_cast<int>(uc.uc_mcontext.gregs[REG_TRAPNO]);
#else
  return -1;
#endif
}

void on_signal(int signal, siginfo_t* info, void* context) {
  const auto& uc = *static_cast<const ucontext_t*>(context);
  const Registers registers = fault_registers(uc);
  const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
  FaultSignal fault{signal, info->si_code, trap_number(uc)};
  if (signal == SIGSEGV || signal == SIGBUS) {
    fault.stack_ran_out = is_stack_overflow(address, registers.sp);
    fault.on_guard = address >= guard_low && address < guard_high;
  }
  fault.conditional_trap = signal == SIGFPE && is_conditional_trap(uc);
  const FaultKind kind = fault_kind(fault);
  fault_handler(kind, registers.pc);
}

}  // namespace

void set_stack_guard(std::uintptr_t low, std::uintptr_t high) {
  guard_low = low;
  guard_high = high;
}

void call_on_stack(const unsigned char* top, void (*entry)()) {
  call_on(top, entry);
}

void install_fault_handlers(FaultHandler on_fault) {
  fault_handler = on_fault;
  // The image's bounds are read now: the handler may not read them itself.
  image_base();
  stack_t alternate{};
  alternate.ss_sp = signal_stack;
  alternate.ss_size = sizeof signal_stack;
  ::sigaltstack(&alternate, nullptr);

  struct sigaction action {};
  action.sa_sigaction = on_signal;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigfillset(&action.sa_mask);
  sigset_t faults;
  sigemptyset(&faults);
  for (int signal : {SIGFPE, SIGSEGV, SIGBUS, SIGILL, SIGTRAP}) {
    ::sigaction(signal, &action, nullptr);
    sigaddset(&faults, signal);
  }
  // A blocked fault signal (the mask survives exec) would end the process
  // silently, without its report.
  ::sigprocmask(SIG_UNBLOCK, &faults, nullptr);
  // Interrupt keys that the program was started with ignored (a background
  // job of a shell without job control, nohup) cannot reach it: they stay
  // ignored.
  for (int signal : {SIGINT, SIGQUIT}) {
    struct sigaction inherited {};
    if (::sigaction(signal, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN) continue;
    ::sigaction(signal, &action, nullptr);
  }
}

void block_interrupts() {
  sigset_t keys;
  sigemptyset(&keys);
  sigaddset(&keys, SIGINT);
  sigaddset(&keys, SIGQUIT);
  ::sigprocmask(SIG_BLOCK, &keys, nullptr);
}

}  // namespace task::os
