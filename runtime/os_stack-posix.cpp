// The large stack of POSIX systems: memory the runtime reserves, onto which
// the process's one thread moves to run the main body, never to come back.
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>

#include "os.h"
#include "os_faults-posix.h"
#include "os_processor-posix.h"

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

namespace task::os {

namespace {

// The main body's stack: reserved up front and committed as the recursion
// touches it. Its start part, where every run starts and most stay, is in
// normal pages, so that a shallow run has only a few small pages zeroed; the
// deep part beyond it is in huge pages where the system offers them, so that
// a deep recursion takes a few faults instead of thousands. A guard region
// beyond that turns an overflow into a fault that the handler can recognise.
// Where the stack grows down, the start part is at the top and the guard
// below the deep part; where it grows up (the processor's block tells), the
// start part is at the bottom and the guard above.
//
// The first size tried holds the deepest run of the programs, the sanitizer
// build's too, with room to spare, and no more, for the address sanitizer
// warns of a larger stack when a fault leaves it. Where the address space or
// the data segment is limited, smaller sizes are tried, down to one that
// holds the deepest run of the release build twice over (the limits under
// which that run starts are measured in bench/results.md).
constexpr std::size_t kMiB = std::size_t{1} << 20;
constexpr std::size_t kStartSize = std::size_t{256} << 10;
constexpr std::size_t kStackSizes[] = {64 * kMiB, 32 * kMiB, 16 * kMiB, 8 * kMiB};
constexpr std::size_t kGuardSize = kMiB;
constexpr bool kGrowsUp = Processor::kStackGrowsUp;

#if !defined(MAP_NORESERVE)
#define MAP_NORESERVE 0
#endif

// The span that one page of page-table entries maps: the size of the huge
// pages of a system whose huge pages are made a table level up, as Linux
// makes them (2 MiB with 4 KiB pages, 32 MiB with 16 KiB, 512 MiB with 64
// KiB), or a multiple of it where the entries are smaller than a pointer or
// the system makes its huge pages smaller (1 MiB on s390x, 2 MiB with
// 32-bit extended page tables). A boundary of this span is a boundary of the
// system's huge pages either way; reading it from the page size costs no
// request of the system, which every run would pay.
std::size_t huge_page_size(std::size_t page) {
  return page * (page / sizeof(void*));
}

// Where the guard, the deep part and the start part of a stack of `size`
// bytes lie, as offsets from the reservation's first byte.
struct Parts {
  std::size_t guard;
  std::size_t deep;
  std::size_t start;
};
constexpr Parts parts_of(std::size_t size) {
  const std::size_t deep = size - kStartSize;
  if (kGrowsUp) return {kStartSize + deep, kStartSize, 0};
  return {0, kGuardSize, kGuardSize + deep};
}

struct Stack {
  unsigned char* base = nullptr;  // the reservation's first byte
  std::size_t size = 0;           // besides the guard
};

// Reserves a stack of `size` bytes and its guard. With huge pages of a size
// that fits the deep part several times over, the deep part meets the start
// part on a huge-page boundary, so that huge pages fill it from there on (a
// huge page more is reserved, and its unused ends handed back); otherwise
// the kernel is left to place huge pages where it can.
bool reserve(std::size_t size, std::size_t page, std::size_t huge_page, Stack& stack) {
  const Parts parts = parts_of(size);
  const std::size_t deep = size - kStartSize;
  const std::size_t align = huge_page != 0 && huge_page <= deep / 4 ? huge_page : page;
  const std::size_t whole = kGuardSize + size;
  const std::size_t slack = align - page;
  void* memory = ::mmap(nullptr, whole + slack, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (memory == MAP_FAILED) return false;
  const auto reserved = reinterpret_cast<std::uintptr_t>(memory);
  // Where the deep part meets the start part.
  const std::size_t meeting = kGrowsUp ? parts.deep : parts.start;
  const std::uintptr_t boundary = (reserved + meeting + align - 1) & ~(std::uintptr_t{align} - 1);
  const std::uintptr_t skipped = boundary - meeting - reserved;
  auto* base = static_cast<unsigned char*>(memory) + skipped;
  if (skipped > 0) ::munmap(memory, skipped);
  if (slack > skipped) ::munmap(base + whole, slack - skipped);
  // Without its guard the stack would run into whatever lies beyond it
  // unnoticed, so a stack whose guard cannot be set is not used either.
  if (::mprotect(base + parts.guard, kGuardSize, PROT_NONE) != 0) {
    ::munmap(base, whole);
    return false;
  }
#if defined(MADV_HUGEPAGE) && defined(MADV_NOHUGEPAGE)
  ::madvise(base + parts.deep, deep, MADV_HUGEPAGE);
  ::madvise(base + parts.start, kStartSize, MADV_NOHUGEPAGE);
#endif
  stack = {base, size};
  return true;
}

// The process's own stack, from here to as far as its limit lets it grow and
// the system's gap beyond that, taken for the guard. Every page of it is
// either mapped for reading and writing, and cannot fault, or not yet grown
// to, and a fault there is the stack running out. No bounds where the limit
// is infinite.
void guard_process_stack() {
  constexpr std::uintptr_t kSystemGap = std::uintptr_t{1} << 20;
  struct rlimit limit {};
  if (::getrlimit(RLIMIT_STACK, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
      limit.rlim_cur > UINTPTR_MAX / 2) {
    return;
  }
  unsigned char here = 0;
  const auto start = reinterpret_cast<std::uintptr_t>(&here);
  const std::uintptr_t reach = static_cast<std::uintptr_t>(limit.rlim_cur) + kSystemGap;
  // A limit that reaches the end of the address space would take in the
  // nil page: the stack-pointer rule alone then.
  if (kGrowsUp) {
    if (reach < UINTPTR_MAX - start) set_stack_guard(start, start + reach);
  } else {
    if (reach < start - kSystemGap) set_stack_guard(start - reach, start);
  }
}

void (*stack_body)() = nullptr;

void stack_entry() {
#if defined(TASK_ASAN)
  __sanitizer_finish_switch_fiber(nullptr, nullptr, nullptr);
#endif
  stack_body();
  exit_process(0);
}

}  // namespace

[[noreturn]] void run_on_large_stack(void (*body)()) {
  stack_body = body;
  const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  const std::size_t huge_page = huge_page_size(page);
  Stack stack;
  for (std::size_t size : kStackSizes) {
    if (reserve(size, page, huge_page, stack)) break;
  }
  if (stack.base != nullptr) {
    const Parts parts = parts_of(stack.size);
    const auto guard = reinterpret_cast<std::uintptr_t>(stack.base + parts.guard);
    set_stack_guard(guard, guard + kGuardSize);
    // The stack's lowest byte, and the end where it starts.
    unsigned char* low = stack.base + (kGrowsUp ? 0 : kGuardSize);
    const unsigned char* start = kGrowsUp ? low : low + stack.size;
#if defined(TASK_ASAN)
    // The sanitizer is told of the move, for which it sets aside no stack of
    // its own to come back to: there is no way back.
    __sanitizer_start_switch_fiber(nullptr, low, stack.size);
#endif
    Processor::call_on(start, stack_entry);
  }
  // No stack of our own: run on the one we have. Its bounds, where the
  // limit is known, are the guard's: a frame that the stack could not grow
  // to holds is faulted on anywhere within it, far from the stack pointer.
  guard_process_stack();
  body();
  exit_process(0);
}

}  // namespace task::os
