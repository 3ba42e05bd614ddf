// The fault net of POSIX systems: the fault signals and the interrupt keys
// become fault kinds, located at the faulting instruction, which each
// processor's block (os_processor-posix.h) reads from the signal's context.
#include <signal.h>

#include <cstdint>
#include <initializer_list>

#include "os.h"
#include "os_faults-posix.h"
#include "os_processor-posix.h"
#include "os_tables-posix.h"

namespace task::os {

namespace {

constexpr std::size_t kSignalStackSize = std::size_t{256} << 10;

alignas(16) unsigned char signal_stack[kSignalStackSize];
FaultHandler fault_handler = nullptr;
std::uintptr_t guard_low = 0;
std::uintptr_t guard_high = 0;

// A fault on the guard of the runtime's stack, or just beyond the
// interrupted stack pointer (the process's own stack, when the runtime could
// not reserve one), is the stack running out. The stack pointer moves by a
// frame at a time, down or, where the processor's stack grows up, up, so a
// frame's first touch lies within that distance of it.
bool is_stack_overflow(std::uintptr_t address, std::uintptr_t sp) {
  constexpr std::uintptr_t kFrameReach = std::uintptr_t{64} << 10;
  if (address >= guard_low && address < guard_high) return true;
  if (Processor::kStackGrowsUp) return address + 256 > sp && address <= sp + kFrameReach;
  return address < sp + 256 && address + kFrameReach >= sp;
}

void on_signal(int signal, siginfo_t* info, void* context) {
  const Registers registers = Processor::fault_registers(*info, context);
  const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
  FaultSignal fault{signal, info->si_code, Processor::trap_number(context)};
  if (signal == SIGSEGV || signal == SIGBUS) {
    fault.stack_ran_out = is_stack_overflow(address, registers.sp);
    fault.on_guard = address >= guard_low && address < guard_high;
  }
  fault.conditional_trap = signal == SIGFPE && Processor::is_conditional_trap(*info, context);
  const FaultKind kind = fault_kind(fault);
  fault_handler(kind, registers.pc);
}

}  // namespace

void set_stack_guard(std::uintptr_t low, std::uintptr_t high) {
  guard_low = low;
  guard_high = high;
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
