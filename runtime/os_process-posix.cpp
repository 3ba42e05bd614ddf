// Process services of the runtime: exit, standard handles, memory, the fault
// signals and the large stack on which a program's main body runs.
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <initializer_list>

#include "os.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TASK_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define TASK_ASAN 1
#endif
#if defined(TASK_ASAN)
#include <sanitizer/common_interface_defs.h>
#endif

// Placed by the linker: the image's first byte and the end of its code.
// NOLINTNEXTLINE(bugprone-reserved-identifier)
extern "C" const char __ehdr_start[] __attribute__((weak));
extern "C" const char etext[] __attribute__((weak));

namespace task::os {

namespace {

// The main body's stack: reserved up front and committed as the recursion
// touches it. Its top part, where every run starts and most stay, is in
// normal pages, so that a shallow run has only a few small pages zeroed; the
// deep part below it is in huge pages where the system offers them, so that
// a deep recursion takes a few faults instead of a thousand. A guard region
// below it turns an overflow into a fault that the handler can recognise.
// The guard and the deep part are whole huge pages and start on a huge-page
// boundary.
constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kTopSize = std::size_t{256} << 10;
constexpr std::size_t kDeepSize = std::size_t{512} << 20;
constexpr std::size_t kStackSize = kDeepSize + kTopSize;
constexpr std::size_t kGuardSize = kHugePage;
constexpr std::size_t kSignalStackSize = std::size_t{256} << 10;

std::uintptr_t guard_low = 0;
std::uintptr_t guard_high = 0;

alignas(16) unsigned char signal_stack[kSignalStackSize];
FaultHandler fault_handler = nullptr;

const void* fault_pc(void* context) {
  auto* uc = static_cast<ucontext_t*>(context);
#if defined(__x86_64__)
  // The saved register holds the address as an integer.
  return reinterpret_cast<const void*>(  // NOLINT(performance-no-int-to-ptr)
      uc->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
  return reinterpret_cast<const void*>(uc->uc_mcontext.pc);
#else
  (void)uc;
  return nullptr;
#endif
}

// The interrupted stack pointer, or 0 where it is not known.
std::uintptr_t fault_sp(void* context) {
  auto* uc = static_cast<ucontext_t*>(context);
#if defined(__x86_64__)
  return static_cast<std::uintptr_t>(uc->uc_mcontext.gregs[REG_RSP]);
#elif defined(__aarch64__)
  return static_cast<std::uintptr_t>(uc->uc_mcontext.sp);
#else
  (void)uc;
  return 0;
#endif
}

// A fault on the guard below the main body's stack, or just below the
// interrupted stack pointer (the process's own stack, when the runtime could
// not reserve one), is the stack running out. The stack pointer moves down by
// a frame at a time, so a frame's first touch lies within that distance.
bool is_stack_overflow(std::uintptr_t address, std::uintptr_t sp) {
  constexpr std::uintptr_t kFrameReach = std::uintptr_t{64} << 10;
  if (address >= guard_low && address < guard_high) return true;
  return sp != 0 && address < sp + 256 && address + kFrameReach >= sp;
}

FaultKind fpe_kind(int code) {
  switch (code) {
    case FPE_INTDIV:
      return FaultKind::integer_divide;
    case FPE_INTOVF:
      return FaultKind::integer_overflow;
    case FPE_FLTDIV:
      return FaultKind::float_divide;
    case FPE_FLTOVF:
      return FaultKind::float_overflow;
    case FPE_FLTUND:
      return FaultKind::float_underflow;
    case FPE_FLTINV:
      return FaultKind::float_invalid;
    default:
      return FaultKind::float_other;
  }
}

void on_signal(int signal, siginfo_t* info, void* context) {
  FaultKind kind = FaultKind::bad_access;
  switch (signal) {
    case SIGFPE:
      kind = fpe_kind(info->si_code);
      break;
    case SIGSEGV: {
      auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
      if (is_stack_overflow(address, fault_sp(context))) kind = FaultKind::stack_overflow;
      break;
    }
    case SIGILL:
      kind = FaultKind::bad_instruction;
      break;
    case SIGINT:
    case SIGQUIT:
      kind = FaultKind::interrupt_key;
      break;
    default:
      break;
  }
  fault_handler(kind, fault_pc(context));
}

void (*stack_body)() = nullptr;
ucontext_t body_context;

void stack_entry() {
#if defined(TASK_ASAN)
  __sanitizer_finish_switch_fiber(nullptr, nullptr, nullptr);
#endif
  stack_body();
  exit_process(0);
}

}  // namespace

[[noreturn]] void exit_process(int status) {
  ::_exit(status);
}

void prepare_standard_handles() {
  for (int handle = 0; handle <= 2; ++handle) {
    if (::fcntl(handle, F_GETFD) == -1 && errno == EBADF) {
      // open() takes the lowest free handle, which is this one. Where
      // /dev/null cannot be opened the handle stays closed: writes to it
      // then fail, and the task files never take it (see os_files).
      int filled = ::open("/dev/null", O_RDWR);
      if (filled >= 0 && filled != handle) ::close(filled);
    }
  }
  ::signal(SIGPIPE, SIG_IGN);
  ::signal(SIGXFSZ, SIG_IGN);
}

void* map_memory(std::size_t size) {
  void* memory = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return memory == MAP_FAILED ? nullptr : memory;
}

void install_fault_handlers(FaultHandler on_fault) {
  fault_handler = on_fault;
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
  for (int signal : {SIGFPE, SIGSEGV, SIGBUS, SIGILL}) {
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

[[noreturn]] void run_on_large_stack(void (*body)()) {
  // Reserved with a huge page to spare, whose unused ends are handed back
  // once the guard is placed on a boundary.
  constexpr std::size_t kSize = kGuardSize + kStackSize;
  void* memory = ::mmap(nullptr, kSize + kHugePage, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  unsigned char* base = nullptr;
  if (memory != MAP_FAILED) {
    const auto reserved = reinterpret_cast<std::uintptr_t>(memory);
    const std::uintptr_t aligned = (reserved + kHugePage - 1) & ~(kHugePage - 1);
    base = static_cast<unsigned char*>(memory) + (aligned - reserved);
    if (aligned > reserved) ::munmap(memory, aligned - reserved);
    ::munmap(base + kSize, kHugePage - (aligned - reserved));
    // Without its guard the stack would run into whatever lies below it
    // unnoticed, so a stack whose guard cannot be set is not used either.
    if (::mprotect(base, kGuardSize, PROT_NONE) != 0 || ::getcontext(&body_context) != 0) {
      ::munmap(base, kSize);
      memory = MAP_FAILED;
    }
  }
  if (memory == MAP_FAILED) {
    // No room for a stack of our own: run on the one we have.
    body();
    exit_process(0);
  }
  ::madvise(base + kGuardSize, kDeepSize, MADV_HUGEPAGE);
  ::madvise(base + kGuardSize + kDeepSize, kTopSize, MADV_NOHUGEPAGE);
  guard_low = reinterpret_cast<std::uintptr_t>(base);
  guard_high = guard_low + kGuardSize;

  stack_body = body;
  body_context.uc_stack.ss_sp = base + kGuardSize;
  body_context.uc_stack.ss_size = kStackSize;
  body_context.uc_link = nullptr;
  ::makecontext(&body_context, stack_entry, 0);
#if defined(TASK_ASAN)
  __sanitizer_start_switch_fiber(nullptr, base + kGuardSize, kStackSize);
#endif
  // A one-way switch: the body never comes back to this stack (it ends the
  // process), so nothing of the start-up context needs saving.
  ::setcontext(&body_context);
  // The switch failed (setting the signal mask of the new context can) and
  // we are still here: run on the process's stack, as without a stack of our
  // own.
#if defined(TASK_ASAN)
  const void* fiber_bottom = nullptr;
  std::size_t fiber_size = 0;
  __sanitizer_finish_switch_fiber(nullptr, &fiber_bottom, &fiber_size);
  __sanitizer_start_switch_fiber(nullptr, fiber_bottom, fiber_size);
  __sanitizer_finish_switch_fiber(nullptr, nullptr, nullptr);
#endif
  guard_low = 0;
  guard_high = 0;
  ::munmap(base, kSize);
  body();
  exit_process(0);
}

void block_interrupts() {
  sigset_t keys;
  sigemptyset(&keys);
  sigaddset(&keys, SIGINT);
  sigaddset(&keys, SIGQUIT);
  ::sigprocmask(SIG_BLOCK, &keys, nullptr);
}

std::uintptr_t image_base() {
  return reinterpret_cast<std::uintptr_t>(__ehdr_start);
}

bool image_contains(const void* pc) {
  auto address = reinterpret_cast<std::uintptr_t>(pc);
  return address >= image_base() && address < reinterpret_cast<std::uintptr_t>(etext);
}

}  // namespace task::os
