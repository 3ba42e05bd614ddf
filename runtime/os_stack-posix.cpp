// The large stack of POSIX systems: memory the runtime reserves, onto which
// the process's one thread moves to run the main body, never to come back.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>

#include "os.h"
#include "os_faults-posix.h"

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
// touches it. Its top part, where every run starts and most stay, is in
// normal pages, so that a shallow run has only a few small pages zeroed; the
// deep part below it is in huge pages where the system offers them, so that
// a deep recursion takes a few faults instead of thousands. A guard region
// below it turns an overflow into a fault that the handler can recognise.
//
// The deepest run of the programs needs 3.6 MiB, 60.5 MiB in the sanitizer
// build (see doc/design.md): the first size tried holds that with room to
// spare, and no more, for the address sanitizer warns of a larger stack when
// a fault leaves it. Where the address space or the data segment is limited,
// smaller sizes are tried, down to one that holds the deepest run of the
// release build twice over.
constexpr std::size_t kMiB = std::size_t{1} << 20;
constexpr std::size_t kTopSize = std::size_t{256} << 10;
constexpr std::size_t kStackSizes[] = {64 * kMiB, 32 * kMiB, 16 * kMiB, 8 * kMiB};
constexpr std::size_t kGuardSize = kMiB;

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

struct Stack {
  unsigned char* base = nullptr;  // the guard's first byte
  std::size_t size = 0;           // above the guard
};

// Reserves a stack of `size` bytes above its guard. With huge pages of a
// size that fits the deep part several times over, the deep part ends on a
// huge-page boundary, so that huge pages fill it from the top down (a huge
// page more is reserved, and its unused ends handed back); otherwise the
// kernel is left to place huge pages where it can.
bool reserve(std::size_t size, std::size_t page, std::size_t huge_page, Stack& stack) {
  const std::size_t deep = size - kTopSize;
  const std::size_t align = huge_page != 0 && huge_page <= deep / 4 ? huge_page : page;
  const std::size_t whole = kGuardSize + size;
  const std::size_t slack = align - page;
  void* memory = ::mmap(nullptr, whole + slack, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (memory == MAP_FAILED) return false;
  const auto reserved = reinterpret_cast<std::uintptr_t>(memory);
  const std::uintptr_t deep_end =
      (reserved + kGuardSize + deep + align - 1) & ~(std::uintptr_t{align} - 1);
  const std::uintptr_t skipped = deep_end - deep - kGuardSize - reserved;
  auto* base = static_cast<unsigned char*>(memory) + skipped;
  if (skipped > 0) ::munmap(memory, skipped);
  if (slack > skipped) ::munmap(base + whole, slack - skipped);
  // Without its guard the stack would run into whatever lies below it
  // unnoticed, so a stack whose guard cannot be set is not used either.
  if (::mprotect(base, kGuardSize, PROT_NONE) != 0) {
    ::munmap(base, whole);
    return false;
  }
#if defined(MADV_HUGEPAGE) && defined(MADV_NOHUGEPAGE)
  ::madvise(base + kGuardSize, deep, MADV_HUGEPAGE);
  ::madvise(base + kGuardSize + deep, kTopSize, MADV_NOHUGEPAGE);
#endif
  stack = {base, size};
  return true;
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
    const auto low = reinterpret_cast<std::uintptr_t>(stack.base);
    set_stack_guard(low, low + kGuardSize);
    const unsigned char* top = stack.base + kGuardSize + stack.size;
#if defined(TASK_ASAN)
    // The sanitizer is told of the move, for which it sets aside no stack of
    // its own to come back to: there is no way back.
    __sanitizer_start_switch_fiber(nullptr, stack.base + kGuardSize, stack.size);
#endif
    call_on_stack(top, stack_entry);
  }
  // No stack of our own: run on the one we have.
  body();
  exit_process(0);
}

}  // namespace task::os
