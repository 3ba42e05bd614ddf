// The fault net on Windows: processor faults and the interrupt keys.
//
// Processor faults reach the runtime through a vectored exception handler,
// which runs on the faulting thread before any frame-based handler, on what
// is left of its stack; it hands the stop over to a fiber with a stack of
// its own, so that the stop has room also when the stack ran out. The
// interrupt keys (Ctrl-C, Ctrl-Break) reach it through the console's control
// handler, which the system runs on a thread of its own: that thread holds
// the main thread still and stops the program in its place.
#include <windows.h>

#include <cstdint>

#include "os.h"
#include "os_tables-win32.h"

namespace task::os {

namespace {

// Room on the stack that the system keeps for the handler of a stack
// overflow, enough to switch to the stop's own stack.
constexpr ULONG kOverflowReserve = 64 << 10;
constexpr SIZE_T kStopStackSize = 256 << 10;

FaultHandler fault_handler = nullptr;
HANDLE main_thread = nullptr;

// The fiber that runs the stop of a fault, and what it is to report.
void* stop_fiber = nullptr;
FaultKind fault_kind_to_report = FaultKind::bad_access;
const void* fault_pc_to_report = nullptr;

// Set by the first fault: a fault inside its stop is left to the system.
volatile LONG fault_taken = 0;

// The thread that has begun the stop, 0 while none has. A fault and an
// interrupt key can come at once; only the first of them stops the program.
volatile LONG stopping_thread = 0;

bool claim_stop() {
  auto self = static_cast<LONG>(::GetCurrentThreadId());
  LONG owner = ::InterlockedCompareExchange(&stopping_thread, self, 0);
  return owner == 0 || owner == self;
}

void WINAPI run_stop(void* /*unused*/) {
  fault_handler(fault_kind_to_report, fault_pc_to_report);
}

LONG CALLBACK on_exception(EXCEPTION_POINTERS* info) {
  FaultKind kind{};
  if (!fault_kind(info->ExceptionRecord->ExceptionCode, kind)) return EXCEPTION_CONTINUE_SEARCH;
  // A fault inside the stop of a fault, or while an interrupt key stops the
  // program, is left to the system.
  if (::InterlockedExchange(&fault_taken, 1) != 0 || !claim_stop()) {
    return EXCEPTION_CONTINUE_SEARCH;
  }
  fault_kind_to_report = kind;
  // The saved register holds the address as an integer.
  fault_pc_to_report = reinterpret_cast<const void*>(  // NOLINT(performance-no-int-to-ptr)
      info->ContextRecord->Rip);
  // The stop never comes back.
  if (stop_fiber != nullptr && ::GetCurrentThreadId() == ::GetThreadId(main_thread)) {
    ::SwitchToFiber(stop_fiber);
  }
  run_stop(nullptr);
  return EXCEPTION_CONTINUE_SEARCH;
}

BOOL WINAPI on_console_key(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  // A stop already under way finishes on its own.
  if (!claim_stop()) return TRUE;
  const void* pc = nullptr;
  if (::SuspendThread(main_thread) != static_cast<DWORD>(-1)) {
    CONTEXT context{};
    context.ContextFlags = CONTEXT_CONTROL;
    if (::GetThreadContext(main_thread, &context)) {
      pc = reinterpret_cast<const void*>(context.Rip);  // NOLINT(performance-no-int-to-ptr)
    }
  }
  fault_handler(FaultKind::interrupt_key, pc);
  return TRUE;
}

}  // namespace

void install_fault_handlers(FaultHandler on_fault) {
  fault_handler = on_fault;
  ::DuplicateHandle(::GetCurrentProcess(), ::GetCurrentThread(), ::GetCurrentProcess(),
                    &main_thread, 0, FALSE, DUPLICATE_SAME_ACCESS);
  ULONG reserve = kOverflowReserve;
  ::SetThreadStackGuarantee(&reserve);
  if (::ConvertThreadToFiber(nullptr) != nullptr) {
    stop_fiber = ::CreateFiberEx(kStopStackSize, kStopStackSize, 0, run_stop, nullptr);
  }
  ::AddVectoredExceptionHandler(1, on_exception);
  ::SetConsoleCtrlHandler(on_console_key, TRUE);
}

void block_interrupts() {
  // The interrupt keys' handler has begun the stop: it holds this thread
  // still and ends the process.
  if (!claim_stop()) {
    for (;;)
      ::Sleep(INFINITE);
  }
}

}  // namespace task::os
