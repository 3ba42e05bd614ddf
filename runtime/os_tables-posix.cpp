// The tables of the POSIX files as pure functions: the system's error codes
// (errno) to the catalogue's I/O results, and its fault signals to the fault
// net's kinds.
#include "os_tables-posix.h"

#if !defined(TASK_OS_NO_SIGNALS)
#include <signal.h>
#endif

#include <cerrno>

#include "errors.h"

namespace task::os {

namespace {

// Every error that an open, read, write or close request (and the status
// request after an open) can give, with the I/O result of the same meaning.
// An input or output error (EIO) depends on the request, and so does a
// missing file; an error that is not here is a general failure. No error
// number of the system is passed on as it is: those numbers would collide
// with the catalogue's. An error that only some systems name stands under
// the test of its name.
struct Meaning {
  int error;
  std::uint16_t code;
};

// One meaning a line.
// clang-format off
constexpr Meaning kMeanings[] = {
    {ENOENT, err::kFileNotFound},        // (path not found when a directory is missing)
    {ENOTDIR, err::kPathNotFound}, {ENAMETOOLONG, err::kPathNotFound}, {ELOOP, err::kPathNotFound},
    {EMFILE, err::kTooManyOpenFiles}, {ENFILE, err::kTooManyOpenFiles},
    {EACCES, err::kAccessDenied}, {EPERM, err::kAccessDenied}, {EISDIR, err::kAccessDenied},
    {EROFS, err::kAccessDenied}, {ETXTBSY, err::kAccessDenied},
    {EBUSY, err::kAccessDenied},         // or the file is in use
#if defined(ENOTCAPABLE)
    {ENOTCAPABLE, err::kAccessDenied},   // a name that leads out of the directories given
#endif
    {EBADF, err::kInvalidHandle},
    {ENOMEM, err::kNotEnoughMemory},
    {EOPNOTSUPP, err::kNotSupported},
    {ENETDOWN, err::kNetworkError}, {ENETUNREACH, err::kNetworkError},
    {ENETRESET, err::kNetworkError}, {ECONNABORTED, err::kNetworkError},
    {ECONNRESET, err::kNetworkError},
#if defined(EHOSTDOWN)
    {EHOSTDOWN, err::kNetworkError},
#endif
    {EHOSTUNREACH, err::kNetworkError}, {ENOLINK, err::kNetworkError},
#if defined(ECOMM)
    {ECOMM, err::kNetworkError},
#endif
#if defined(EREMOTEIO)
    {EREMOTEIO, err::kNetworkError},              // (these two on Linux only)
#endif
    {ESTALE, err::kNetworkNameGone},
    {EEXIST, err::kFileExists},
    {EINVAL, err::kInvalidParameter},
    {ENOSPC, err::kDiskFull}, {EDQUOT, err::kDiskFull},
    {ETIMEDOUT, err::kTimedOut},
    {ENXIO, err::kDriveNotReady}, {ENODEV, err::kDriveNotReady},  // no device behind the name
    {EFBIG, err::kFileTooLarge}, {EOVERFLOW, err::kFileTooLarge},
};
// clang-format on

#if !defined(TASK_OS_NO_SIGNALS)
// x86's trap numbers of the overflow trap and the bound-range fault.
constexpr int kOverflowTrap = 4;
constexpr int kBoundRangeTrap = 5;
#endif

}  // namespace

std::uint16_t io_result(int error, FileRequest request) {
  if (error == 0) return 0;
  // Creating a file finds no file missing, only a directory on its way (the
  // working directory removed meanwhile, a link into a directory that does
  // not exist): path not found.
  if (error == ENOENT && request == FileRequest::create) return err::kPathNotFound;
  if (error == EIO) {
    if (request == FileRequest::read) return err::kReadFault;
    // A close reports a write that failed late.
    if (request == FileRequest::write || request == FileRequest::close) return err::kWriteFault;
    return err::kGeneralFailure;
  }
  for (const Meaning& meaning : kMeanings) {
    if (meaning.error == error) return meaning.code;
  }
  return err::kGeneralFailure;
}

#if !defined(TASK_OS_NO_SIGNALS)
FaultKind fault_kind(const FaultSignal& fault) {
  switch (fault.signal) {
    case SIGFPE:
      switch (fault.code) {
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
          return fault.code == 0 && fault.conditional_trap ? FaultKind::trap
                                                           : FaultKind::float_other;
      }
    case SIGSEGV:
      // 32-bit x86 delivers its overflow trap (into) and its bound-range
      // fault (bound) as SIGSEGV from the kernel, told apart by the trap
      // number alone.
#if defined(SI_KERNEL)
      if (fault.code == SI_KERNEL && fault.trap == kOverflowTrap)
        return FaultKind::integer_overflow;
      if (fault.code == SI_KERNEL && fault.trap == kBoundRangeTrap) return FaultKind::bound_range;
#endif
      return fault.stack_ran_out ? FaultKind::stack_overflow : FaultKind::bad_access;
    case SIGBUS:
      // Some systems report a touch of a guard region as SIGBUS.
      return fault.on_guard ? FaultKind::stack_overflow : FaultKind::bad_access;
    case SIGILL:
      return FaultKind::bad_instruction;
    case SIGTRAP:
      return FaultKind::trap;
    case SIGINT:
    case SIGQUIT:
      return FaultKind::interrupt_key;
    default:
      return FaultKind::bad_access;
  }
}
#endif

}  // namespace task::os
