// The WASI files' error table, row by row: every system error the table
// names, and a few it does not, to the catalogue's number.
#include "os_tables-wasi.h"

#include <cerrno>
#include <vector>

#include <gtest/gtest.h>

#include "errors.h"

namespace {

using task::os::FileRequest;
namespace err = task::err;

// All three tests draw on these requests or on the same enumeration, but only the loops over this
// array cover a request automatically once it is listed here.
constexpr FileRequest kRequests[] = {FileRequest::open, FileRequest::create, FileRequest::read,
                                     FileRequest::write, FileRequest::close};

// A row states a number that does not depend on the request. ENOTCAPABLE, an error of WASI's own,
// is such a case: access denied whether it comes from open or from close. ENOENT and EIO do depend
// on it and are kept for the next test.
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
    // A name that leads out of the module's directories.
    {"ENOTCAPABLE", ENOTCAPABLE, err::kAccessDenied},
    {"EBADF", EBADF, err::kInvalidHandle},
    {"ENOMEM", ENOMEM, err::kNotEnoughMemory},
    {"EOPNOTSUPP", EOPNOTSUPP, err::kNotSupported},
    {"ENETDOWN", ENETDOWN, err::kNetworkError}, {"ENETUNREACH", ENETUNREACH, err::kNetworkError},
    {"ENETRESET", ENETRESET, err::kNetworkError}, {"ECONNABORTED", ECONNABORTED, err::kNetworkError},
    {"ECONNRESET", ECONNRESET, err::kNetworkError},
    {"EHOSTUNREACH", EHOSTUNREACH, err::kNetworkError}, {"ENOLINK", ENOLINK, err::kNetworkError},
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
    {"E2BIG", E2BIG, err::kGeneralFailure}, {"ENOSYS", ENOSYS, err::kGeneralFailure},
    {"EPIPE", EPIPE, err::kGeneralFailure},
};
// clang-format on

TEST(WasiErrorTable, EveryRequestGivesTheRowsNumber) {
  for (const ErrorRow& row : kErrorRows) {
    for (FileRequest request : kRequests) {
      // The row's name and the request's number identify a failing pair, since the two compared
      // codes alone would not; many rows share a code, as the eleven or so network and access
      // errors do.
      EXPECT_EQ(task::os::io_result(row.error, request), row.code)
          << row.name << " from request " << static_cast<int>(request);
    }
  }
}

// The errors whose number depends on the request.
TEST(WasiErrorTable, MissingFileAndInputOutputErrorByRequest) {
  // The type is local because only this test needs an expected number per pair of error and
  // request.
  struct Row {
    int error;
    FileRequest request;
    std::uint16_t code;
  };
  // Two errors are enough to show the split: a missing file is kPathNotFound only from create, and
  // EIO is a general failure until data moves, then kReadFault from read and kWriteFault from
  // write or close.
  const Row kRows[] = {
      {ENOENT, FileRequest::open, err::kFileNotFound},
      {ENOENT, FileRequest::create, err::kPathNotFound},
      {ENOENT, FileRequest::read, err::kFileNotFound},
      {EIO, FileRequest::open, err::kGeneralFailure},
      {EIO, FileRequest::create, err::kGeneralFailure},
      {EIO, FileRequest::read, err::kReadFault},
      {EIO, FileRequest::write, err::kWriteFault},
      {EIO, FileRequest::close, err::kWriteFault},
  };
  for (const Row& row : kRows) {
    EXPECT_EQ(task::os::io_result(row.error, row.request), row.code)
        << "errno " << row.error << " from request " << static_cast<int>(row.request);
  }
}

// Every result must be 0 or a number that err::known accepts, whatever the error, so that a stop
// always has a catalogue entry to name.
TEST(WasiErrorTable, NamesOnlyNumbersOfTheCatalogue) {
  // The bound takes in values with no row above as well as the named ones, so the fallback for
  // unnamed errors is exercised too.
  for (int error = 0; error < 200; ++error) {
    for (FileRequest request : kRequests) {
      // The result is kept so that the check and its message speak of the same number.
      const std::uint16_t code = task::os::io_result(error, request);
      EXPECT_TRUE(code == 0 || err::known(code)) << "errno " << error << " gives " << code;
    }
  }
}

}  // namespace
