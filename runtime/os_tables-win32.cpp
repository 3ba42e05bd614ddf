// The tables of the Windows files as pure functions: the system's error
// numbers to the catalogue's I/O results, and its exception codes to the
// fault net's kinds.
#include "os_tables-win32.h"

#include <windows.h>

#include "errors.h"

namespace task::os {

namespace {

// The system's errors whose I/O result is another number of the catalogue.
struct Meaning {
  DWORD error;
  std::uint16_t code;
};

// One meaning a line.
// clang-format off
constexpr Meaning kMeanings[] = {
    // A name whose shape leads nowhere: a file used as a directory, a name
    // that cannot be resolved (a loop of links), a bad name or path, a name
    // too long.
    {ERROR_DIRECTORY, err::kPathNotFound}, {ERROR_CANT_RESOLVE_FILENAME, err::kPathNotFound},
    {ERROR_INVALID_NAME, err::kPathNotFound}, {ERROR_BAD_PATHNAME, err::kPathNotFound},
    {ERROR_FILENAME_EXCED_RANGE, err::kPathNotFound},
    // The file is held by another process.
    {ERROR_SHARING_VIOLATION, err::kAccessDenied}, {ERROR_LOCK_VIOLATION, err::kAccessDenied},
    {ERROR_WRITE_PROTECT, err::kWriteProtected},
    {ERROR_NOT_READY, err::kDriveNotReady},
    {ERROR_OUTOFMEMORY, err::kNotEnoughMemory},
    {ERROR_HANDLE_DISK_FULL, err::kDiskFull},
    {ERROR_ALREADY_EXISTS, err::kFileExists},
};
// clang-format on

}  // namespace

std::uint16_t io_result(std::uint32_t error) {
  for (const Meaning& meaning : kMeanings) {
    if (meaning.error == error) return meaning.code;
  }
  if (error <= 0xFF && err::known(static_cast<std::uint16_t>(error))) {
    return static_cast<std::uint16_t>(error);
  }
  return err::kGeneralFailure;
}

bool fault_kind(std::uint32_t code, FaultKind& kind) {
  switch (code) {
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
    // The divide error of a quotient that does not fit: the same fault as a
    // zero divisor, which the system tells apart.
    case EXCEPTION_INT_OVERFLOW:
      kind = FaultKind::integer_divide;
      return true;
    case EXCEPTION_FLT_DIVIDE_BY_ZERO:
      kind = FaultKind::float_divide;
      return true;
    case EXCEPTION_STACK_OVERFLOW:
      kind = FaultKind::stack_overflow;
      return true;
    case EXCEPTION_FLT_OVERFLOW:
      kind = FaultKind::float_overflow;
      return true;
    case EXCEPTION_FLT_UNDERFLOW:
      kind = FaultKind::float_underflow;
      return true;
    case EXCEPTION_FLT_INEXACT_RESULT:
    case EXCEPTION_FLT_STACK_CHECK:
      kind = FaultKind::float_other;
      return true;
    case EXCEPTION_FLT_INVALID_OPERATION:
    case EXCEPTION_FLT_DENORMAL_OPERAND:
      kind = FaultKind::float_invalid;
      return true;
    case EXCEPTION_ACCESS_VIOLATION:
    case EXCEPTION_IN_PAGE_ERROR:
    case EXCEPTION_GUARD_PAGE:
    case EXCEPTION_DATATYPE_MISALIGNMENT:
      kind = FaultKind::bad_access;
      return true;
    case EXCEPTION_ILLEGAL_INSTRUCTION:
    case EXCEPTION_PRIV_INSTRUCTION:
      kind = FaultKind::bad_instruction;
      return true;
    // A bound check of the processor's own, which only 32-bit code can make.
    case EXCEPTION_ARRAY_BOUNDS_EXCEEDED:
      kind = FaultKind::bound_range;
      return true;
    case EXCEPTION_BREAKPOINT:
    case EXCEPTION_SINGLE_STEP:
      kind = FaultKind::trap;
      return true;
    default:
      return false;
  }
}

}  // namespace task::os
