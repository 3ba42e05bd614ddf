// The chain of active calls that the run-time error report walks. Every
// procedure and function of a program, and its main body, opens with
// TASK_CALL: a guard on the stack that records the return location in the
// caller and links to the call that was innermost before it.
#pragma once

#include <atomic>

namespace task {

struct Call {
  const void* return_location;
  const Call* caller;
};

// The innermost active call; nullptr outside a program's main body.
extern const Call* innermost_call;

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

// Number of calls in the chain from `from` outward.
int chain_length(const Call* from);

}  // namespace task

// Opens a procedure, function or main body. The function must not be inlined
// (declare it [[gnu::noinline]]), so that its return location is its own.
#define TASK_CALL ::task::CallGuard task_call_guard_(__builtin_return_address(0))
