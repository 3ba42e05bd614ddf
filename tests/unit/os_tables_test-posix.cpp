// The POSIX files' tables, row by row: every system error the table names,
// and a few it does not, to the catalogue's number; every fault signal the
// fault net tells apart, to its kind, on a system with signals.
#include "os_tables-posix.h"

#if !defined(TASK_OS_NO_SIGNALS)
#include <signal.h>
#endif

#include <cerrno>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "errors.h"

namespace {

using task::os::FileRequest;
namespace err = task::err;

// Both table tests and the catalogue sweep walk this list, so a request kind left out of it goes
// unchecked in all of those. Nothing ties it to the enumeration: a new FileRequest has to be added
// here by hand.
constexpr FileRequest kRequests[] = {FileRequest::open, FileRequest::create, FileRequest::read,
                                     FileRequest::write, FileRequest::close};

// One expected number has to hold for all five requests. ENOENT and EIO therefore have no row:
// EIO, for example, is a read fault from read but a write fault from write, so any single code
// would fail for some request. They have their own test below. The name serves only the failure
// message.
struct ErrorRow {
  const char* name;
  int error;
  std::uint16_t code;  // from every request
};

// clang-format off
const std::vector<ErrorRow> kErrorRows = {
    {"none", 0, 0},
    {"ENOTDIR", ENOTDIR, err::kPathNotFound}, {"ENAMETOOLONG", ENAMETOOLONG, err::kPathNotFound},
    {"ELOOP", ELOOP, err::kPathNotFound},
    {"EMFILE", EMFILE, err::kTooManyOpenFiles}, {"ENFILE", ENFILE, err::kTooManyOpenFiles},
    {"EACCES", EACCES, err::kAccessDenied}, {"EPERM", EPERM, err::kAccessDenied},
    {"EISDIR", EISDIR, err::kAccessDenied}, {"EROFS", EROFS, err::kAccessDenied},
    {"ETXTBSY", ETXTBSY, err::kAccessDenied}, {"EBUSY", EBUSY, err::kAccessDenied},
#if defined(ENOTCAPABLE)
    // A name that leads out of the directories the program was given.
    {"ENOTCAPABLE", ENOTCAPABLE, err::kAccessDenied},
#endif
    {"EBADF", EBADF, err::kInvalidHandle},
    {"ENOMEM", ENOMEM, err::kNotEnoughMemory},
    {"EOPNOTSUPP", EOPNOTSUPP, err::kNotSupported},
    {"ENETDOWN", ENETDOWN, err::kNetworkError}, {"ENETUNREACH", ENETUNREACH, err::kNetworkError},
    {"ENETRESET", ENETRESET, err::kNetworkError}, {"ECONNABORTED", ECONNABORTED, err::kNetworkError},
    {"ECONNRESET", ECONNRESET, err::kNetworkError},
#if defined(EHOSTDOWN)
    {"EHOSTDOWN", EHOSTDOWN, err::kNetworkError},
#endif
    {"EHOSTUNREACH", EHOSTUNREACH, err::kNetworkError}, {"ENOLINK", ENOLINK, err::kNetworkError},
#if defined(ECOMM)
    {"ECOMM", ECOMM, err::kNetworkError},
#endif
#if defined(EREMOTEIO)
    {"EREMOTEIO", EREMOTEIO, err::kNetworkError},
#endif
    {"ESTALE", ESTALE, err::kNetworkNameGone},
    {"EEXIST", EEXIST, err::kFileExists},
    {"EINVAL", EINVAL, err::kInvalidParameter},
    {"ENOSPC", ENOSPC, err::kDiskFull}, {"EDQUOT", EDQUOT, err::kDiskFull},
    {"ETIMEDOUT", ETIMEDOUT, err::kTimedOut},
    {"ENXIO", ENXIO, err::kDriveNotReady}, {"ENODEV", ENODEV, err::kDriveNotReady},
    {"EFBIG", EFBIG, err::kFileTooLarge}, {"EOVERFLOW", EOVERFLOW, err::kFileTooLarge},
    // Errors the table does not name are general failures; an interrupted
    // request is made again before it could reach the table.
    {"EINTR", EINTR, err::kGeneralFailure}, {"EAGAIN", EAGAIN, err::kGeneralFailure},
    {"E2BIG", E2BIG, err::kGeneralFailure}, {"EDOM", EDOM, err::kGeneralFailure},
    {"ENOEXEC", ENOEXEC, err::kGeneralFailure}, {"EPIPE", EPIPE, err::kGeneralFailure},
    {"ENOSYS", ENOSYS, err::kGeneralFailure},
};
// clang-format on

TEST(PosixErrorTable, EveryRequestGivesTheRowsNumber) {
  // EXPECT_EQ does not end the test, so one run reports every wrong pair of error and request. The
  // row {ENOSPC, kDiskFull}, for instance, makes five checks, and close must give kDiskFull just
  // as write does.
  for (const ErrorRow& row : kErrorRows) {
    for (FileRequest request : kRequests) {
      EXPECT_EQ(task::os::io_result(row.error, request), row.code)
          << row.name << " from request " << static_cast<int>(request);
    }
  }
}

// The errors whose number depends on the request.
TEST(PosixErrorTable, MissingFileAndInputOutputErrorByRequest) {
  // Here the request is part of the row, because the same error leads to different numbers.
  struct Row {
    int error;
    FileRequest request;
    std::uint16_t code;
  };
  // ENOENT gives kFileNotFound from open but kPathNotFound from create. EIO gives three numbers
  // over the five requests: general failure from open and create, read fault from read, write
  // fault from write and close. ENOENT from write or close has no row, so its number is not pinned
  // here.
  const Row kRows[] = {
      {ENOENT, FileRequest::open, err::kFileNotFound},
      // Creating finds no file missing, only a directory on its way.
      {ENOENT, FileRequest::create, err::kPathNotFound},
      {ENOENT, FileRequest::read, err::kFileNotFound},
      {EIO, FileRequest::open, err::kGeneralFailure},
      {EIO, FileRequest::create, err::kGeneralFailure},
      {EIO, FileRequest::read, err::kReadFault},
      {EIO, FileRequest::write, err::kWriteFault},
      // A close reports a write that failed late.
      {EIO, FileRequest::close, err::kWriteFault},
  };
  for (const Row& row : kRows) {
    // These rows carry no name, so the message shows the raw errno value, which can differ from
    // one system to another.
    EXPECT_EQ(task::os::io_result(row.error, row.request), row.code)
        << "errno " << row.error << " from request " << static_cast<int>(row.request);
  }
}

TEST(PosixErrorTable, NamesOnlyNumbersOfTheCatalogue) {
  for (int error = 0; error < 200; ++error) {
    for (FileRequest request : kRequests) {
      const std::uint16_t code = task::os::io_result(error, request);
      EXPECT_TRUE(code == 0 || err::known(code)) << "errno " << error << " gives " << code;
    }
  }
}

#if !defined(TASK_OS_NO_SIGNALS)
using task::os::FaultKind;
using task::os::FaultSignal;

// The name becomes the last part of a test's name, so it must be unique among the rows and hold
// only letters, digits and underscores, or GoogleTest rejects it.
struct FaultRow {
  std::string name;
  FaultSignal signal;
  FaultKind kind;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FaultRow. Without it a row would be printed as a dump of its bytes.
void PrintTo(const FaultRow& row, std::ostream* os) {
  *os << row.name;
}

// The signal's fields are filled by position: signal, code, trap number, then three flags; a short
// row leaves the rest at their defaults. Pairs of rows show what decides. Trap number 4 means
// integer_overflow with SI_KERNEL but bad_access with SEGV_MAPERR. With the fourth field true and
// the fifth false, SIGSEGV is a stack overflow while SIGBUS is a bad access. SIGFPE with code 0 is
// float_other unless the last flag makes it a trap.
const std::vector<FaultRow> kFaultRows = {
    {"integer_division", {SIGFPE, FPE_INTDIV}, FaultKind::integer_divide},
    {"integer_overflow", {SIGFPE, FPE_INTOVF}, FaultKind::integer_overflow},
    {"float_division", {SIGFPE, FPE_FLTDIV}, FaultKind::float_divide},
    {"float_overflow", {SIGFPE, FPE_FLTOVF}, FaultKind::float_overflow},
    {"float_underflow", {SIGFPE, FPE_FLTUND}, FaultKind::float_underflow},
    {"float_invalid", {SIGFPE, FPE_FLTINV}, FaultKind::float_invalid},
    {"float_inexact", {SIGFPE, FPE_FLTRES}, FaultKind::float_other},
    {"float_subscript", {SIGFPE, FPE_FLTSUB}, FaultKind::float_other},
    {"fpe_without_code", {SIGFPE, 0}, FaultKind::float_other},
    {"conditional_trap", {SIGFPE, 0, -1, false, false, true}, FaultKind::trap},
    {"unmapped_address", {SIGSEGV, SEGV_MAPERR}, FaultKind::bad_access},
    {"protected_address", {SIGSEGV, SEGV_ACCERR}, FaultKind::bad_access},
    {"stack_ran_out", {SIGSEGV, SEGV_MAPERR, 14, true, false}, FaultKind::stack_overflow},
    {"stack_guard", {SIGSEGV, SEGV_ACCERR, 14, true, true}, FaultKind::stack_overflow},
#if defined(SI_KERNEL)
    // 32-bit x86: into and bound come as SIGSEGV from the kernel, with the
    // trap number; a general protection fault has another.
    {"overflow_trap", {SIGSEGV, SI_KERNEL, 4}, FaultKind::integer_overflow},
    {"bound_range", {SIGSEGV, SI_KERNEL, 5}, FaultKind::bound_range},
    {"general_protection", {SIGSEGV, SI_KERNEL, 13}, FaultKind::bad_access},
    {"kernel_segv_without_trap_number", {SIGSEGV, SI_KERNEL}, FaultKind::bad_access},
    {"trap_number_4_of_a_page_fault", {SIGSEGV, SEGV_MAPERR, 4}, FaultKind::bad_access},
#endif
    {"past_a_mapping_end", {SIGBUS, BUS_ADRERR}, FaultKind::bad_access},
    {"misaligned", {SIGBUS, BUS_ADRALN}, FaultKind::bad_access},
    {"bus_on_the_guard", {SIGBUS, BUS_ADRERR, -1, true, true}, FaultKind::stack_overflow},
    // Only the guard itself: below a stack pointer a SIGBUS is a mapping's.
    {"bus_below_the_stack_pointer", {SIGBUS, BUS_ADRERR, -1, true, false}, FaultKind::bad_access},
    {"invalid_instruction", {SIGILL, ILL_ILLOPN}, FaultKind::bad_instruction},
    {"breakpoint", {SIGTRAP, TRAP_BRKPT}, FaultKind::trap},
    {"trace_trap", {SIGTRAP, TRAP_TRACE}, FaultKind::trap},
    {"interrupt_key", {SIGINT, SI_USER}, FaultKind::interrupt_key},
    {"quit_key", {SIGQUIT, SI_USER}, FaultKind::interrupt_key},
};

// The fixture holds no state; it only ties the row type to the tests, so that each row runs as a
// test of its own.
class PosixFaultTable : public ::testing::TestWithParam<FaultRow> {};

TEST_P(PosixFaultTable, Kind) {
  EXPECT_EQ(task::os::fault_kind(GetParam().signal), GetParam().kind);
}

INSTANTIATE_TEST_SUITE_P(Rows, PosixFaultTable, ::testing::ValuesIn(kFaultRows),
                         [](const auto& info) { return info.param.name; });
#endif

}  // namespace
