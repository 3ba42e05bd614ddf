// The chain of active calls that the run-time error report walks. Every
// procedure and function of a program, and its main body, opens with
// TASK_CALL: a guard on the stack that records the return location in the
// caller and links to the call that was innermost before it.
#pragma once

#include <atomic>
#include <cstdint>

#include "os.h"

namespace task {

struct Call {
  const void* return_location;
  const Call* caller;
};

// The innermost active call; nullptr outside a program's main body.
extern const Call* innermost_call;

// Number of calls in the chain from `from` outward.
int chain_length(const Call* from);

#ifndef TASK_OS_NO_CODE_ADDRESSES

// The place just after the call of the function this stands in: the
// machine's return address, without the bits that some processors keep in
// it besides the address (hppa's privilege level).
#define TASK_RETURN_LOCATION() __builtin_extract_return_addr(__builtin_return_address(0))

class CallGuard {
 public:
  [[gnu::always_inline]] explicit CallGuard(const void* return_location)
      : call_{return_location, innermost_call} {
    // The record is complete before it is published: a fault while the
    // frame is being written (the stack running out) must find the chain
    // as it was.
    std::atomic_signal_fence(std::memory_order_seq_cst);
    innermost_call = &call_;
    // A fault handler may read the chain at any instruction.
    std::atomic_signal_fence(std::memory_order_seq_cst);
  }
  [[gnu::always_inline]] ~CallGuard() {
    std::atomic_signal_fence(std::memory_order_seq_cst);
    innermost_call = call_.caller;
  }
  CallGuard(const CallGuard&) = delete;
  CallGuard& operator=(const CallGuard&) = delete;

 private:
  Call call_;
};

// Opens a procedure, function or main body. The function must not be inlined
// (declare it [[gnu::noinline]]), so that its return location is its own.
#define TASK_CALL ::task::CallGuard task_call_guard_(TASK_RETURN_LOCATION())
// The same, for a function that stands in for the function NAME.
#define TASK_CALL_AS(NAME) TASK_CALL

#else

// Without code addresses a place is told by the function it lies in: each
// function that opens with TASK_CALL has an identifier made from its name,
// the same in every build. A call's return location is its caller's
// identifier and a failure's location that of the innermost function; the
// start-up code that calls the main body has one of its own. The report so
// has the lines it has on every system, and two runs the same report.
constexpr std::uint32_t location_of(const char* name) {
  std::uint32_t hash = 2166136261u;  // 32-bit FNV-1a
  while (*name != '\0')
    hash = (hash ^ static_cast<unsigned char>(*name++)) * 16777619u;
  return hash != 0 ? hash : 1;  // 0 would be a call without a line
}

// The identifier of the function now running.
extern std::uint32_t current_location;

// A call record keeps a location as a pointer, which is never followed.
inline const void* as_location(std::uint32_t id) {
  return reinterpret_cast<const void*>(  // NOLINT(performance-no-int-to-ptr)
      static_cast<std::uintptr_t>(id));
}

#define TASK_RETURN_LOCATION() ::task::as_location(::task::current_location)

// Run-time error 202 for a call that the stack has no room for (see
// os::stack_limit).
[[noreturn, gnu::noinline, gnu::cold]] void stack_exhausted();

// An identifier made while compiling.
template <std::uint32_t ID>
inline constexpr std::uint32_t kLocation = ID;

class CallGuard {
 public:
  [[gnu::always_inline]] explicit CallGuard(std::uint32_t here)
      : call_{as_location(current_location), innermost_call} {
#ifdef TASK_OS_NO_STACK_GUARD
    if (reinterpret_cast<std::uintptr_t>(&call_) < os::stack_limit) [[unlikely]]
      stack_exhausted();
#endif
    innermost_call = &call_;
    current_location = here;
  }
  [[gnu::always_inline]] ~CallGuard() {
    current_location =
        static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(call_.return_location));
    innermost_call = call_.caller;
  }
  CallGuard(const CallGuard&) = delete;
  CallGuard& operator=(const CallGuard&) = delete;

 private:
  Call call_;
};

#define TASK_CALL \
  ::task::CallGuard task_call_guard_(::task::kLocation<::task::location_of(__builtin_FUNCTION())>)
// The same, for a function that stands in for the function NAME: its places
// are NAME's.
#define TASK_CALL_AS(NAME) \
  ::task::CallGuard task_call_guard_(::task::kLocation<::task::location_of(#NAME)>)

#endif

}  // namespace task
