// Process services of the runtime on Windows: exit, start-up settings,
// memory, the fault net and the main body's stack.
//
// Processor faults reach the runtime through a vectored exception handler,
// which runs on the faulting thread before any frame-based handler, on what
// is left of its stack; it hands the stop over to a fiber with a stack of
// its own, so that the stop has room also when the stack ran out. The
// interrupt keys reach it through the console's control handler, which the
// system runs on a thread of its own: that thread holds the main thread
// still and stops the program in its place.
#include <windows.h>

#include <cstdint>

#include "os.h"

// Placed by the linker at the image's first byte.
// NOLINTNEXTLINE(bugprone-reserved-identifier)
extern "C" IMAGE_DOS_HEADER __ImageBase;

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
std::uint16_t fault_number_to_report = 0;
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

std::uint16_t fault_number(DWORD code) {
  switch (code) {
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
    // The divide error of a quotient that does not fit: the same fault as a
    // zero divisor, which the system tells apart.
    case EXCEPTION_INT_OVERFLOW:
    case EXCEPTION_FLT_DIVIDE_BY_ZERO:
      return 200;
    case EXCEPTION_ARRAY_BOUNDS_EXCEEDED:
      return 201;
    case EXCEPTION_STACK_OVERFLOW:
      return 202;
    case EXCEPTION_FLT_OVERFLOW:
      return 205;
    case EXCEPTION_FLT_UNDERFLOW:
      return 206;
    case EXCEPTION_FLT_INEXACT_RESULT:
    case EXCEPTION_FLT_STACK_CHECK:
      return 207;
    case EXCEPTION_FLT_INVALID_OPERATION:
    case EXCEPTION_FLT_DENORMAL_OPERAND:
    case EXCEPTION_ACCESS_VIOLATION:
    case EXCEPTION_IN_PAGE_ERROR:
    case EXCEPTION_GUARD_PAGE:
    case EXCEPTION_ILLEGAL_INSTRUCTION:
    case EXCEPTION_PRIV_INSTRUCTION:
    case EXCEPTION_DATATYPE_MISALIGNMENT:
    case EXCEPTION_BREAKPOINT:
    case EXCEPTION_SINGLE_STEP:
      return 216;
    default:
      // Not a processor fault (a language exception, a debugger's message).
      return 0;
  }
}

// The kind of fault each number of fault_number stands for.
FaultKind kind_of(std::uint16_t number) {
  switch (number) {
    case 200:
      return FaultKind::integer_divide;
    case 202:
      return FaultKind::stack_overflow;
    case 205:
      return FaultKind::float_overflow;
    case 206:
      return FaultKind::float_underflow;
    case 207:
      return FaultKind::float_other;
    default:
      return FaultKind::bad_access;
  }
}

void WINAPI run_stop(void* /*unused*/) {
  fault_handler(kind_of(fault_number_to_report), fault_pc_to_report);
}

LONG CALLBACK on_exception(EXCEPTION_POINTERS* info) {
  std::uint16_t number = fault_number(info->ExceptionRecord->ExceptionCode);
  if (number == 0) return EXCEPTION_CONTINUE_SEARCH;
  // A fault inside the stop of a fault, or while an interrupt key stops the
  // program, is left to the system.
  if (::InterlockedExchange(&fault_taken, 1) != 0 || !claim_stop()) {
    return EXCEPTION_CONTINUE_SEARCH;
  }
  fault_number_to_report = number;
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

[[noreturn]] void exit_process(int status) {
  // Ends at once, like a stop: no library's clean-up runs, and a thread held
  // still by the interrupt keys' handler cannot hold the exit up.
  ::TerminateProcess(::GetCurrentProcess(), static_cast<UINT>(status));
  ::ExitProcess(static_cast<UINT>(status));
}

void prepare_standard_handles() {
  // A missing standard handle needs no filling: the runtime's own files
  // never take the numbers 0, 1 and 2. No failure may wait for a click on a
  // message box.
  ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
}

void* map_memory(std::size_t size) {
  return ::VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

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

[[noreturn]] void run_on_large_stack(void (*body)()) {
  // The main thread's stack is the large one: the runtime reserves it in the
  // program's image (see runtime/CMakeLists.txt), and the system commits it
  // as the recursion touches it.
  body();
  exit_process(0);
}

void block_interrupts() {
  // The interrupt keys' handler has begun the stop: it holds this thread
  // still and ends the process.
  if (!claim_stop()) {
    for (;;)
      ::Sleep(INFINITE);
  }
}

std::uintptr_t image_base() {
  return reinterpret_cast<std::uintptr_t>(&__ImageBase);
}

bool image_contains(const void* pc) {
  auto base = image_base();
  const auto* headers =
      reinterpret_cast<const IMAGE_NT_HEADERS*>(  // NOLINT(performance-no-int-to-ptr)
          base + static_cast<std::uintptr_t>(__ImageBase.e_lfanew));
  std::uintptr_t code_end =
      base + headers->OptionalHeader.BaseOfCode + headers->OptionalHeader.SizeOfCode;
  auto address = reinterpret_cast<std::uintptr_t>(pc);
  return address >= base && address < code_end;
}

}  // namespace task::os
