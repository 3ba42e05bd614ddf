// The error table of the WASI files as a pure function: the system's error
// codes (errno) to the catalogue's I/O results.
#include "os_tables-wasi.h"

#include <cerrno>

#include "errors.h"

namespace task::os {

namespace {

struct Meaning {
  int error;
  std::uint16_t code;
};

// Every error that WASI names for an open, read, write or close, with the I/O
// result of the same meaning, as on POSIX systems; a name that leads outside
// the directories the module was given (ENOTCAPABLE) is access denied.
// clang-format off
constexpr Meaning kMeanings[] = {
    {ENOENT, err::kFileNotFound},
    {ENOTDIR, err::kPathNotFound}, {ENAMETOOLONG, err::kPathNotFound}, {ELOOP, err::kPathNotFound},
    {EMFILE, err::kTooManyOpenFiles}, {ENFILE, err::kTooManyOpenFiles},
    {EACCES, err::kAccessDenied}, {EPERM, err::kAccessDenied}, {EISDIR, err::kAccessDenied},
    {EROFS, err::kAccessDenied}, {ETXTBSY, err::kAccessDenied}, {EBUSY, err::kAccessDenied},
    {ENOTCAPABLE, err::kAccessDenied},
    {EBADF, err::kInvalidHandle},
    {ENOMEM, err::kNotEnoughMemory},
    {EOPNOTSUPP, err::kNotSupported},
    {ENETDOWN, err::kNetworkError}, {ENETUNREACH, err::kNetworkError},
    {ENETRESET, err::kNetworkError}, {ECONNABORTED, err::kNetworkError},
    {ECONNRESET, err::kNetworkError}, {EHOSTUNREACH, err::kNetworkError},
    {ENOLINK, err::kNetworkError},
    {ESTALE, err::kNetworkNameGone},
    {EEXIST, err::kFileExists},
    {EINVAL, err::kInvalidParameter},
    {ENOSPC, err::kDiskFull}, {EDQUOT, err::kDiskFull},
    {ETIMEDOUT, err::kTimedOut},
    {ENXIO, err::kDriveNotReady}, {ENODEV, err::kDriveNotReady},
    {EFBIG, err::kFileTooLarge}, {EOVERFLOW, err::kFileTooLarge},
};
// clang-format on

}  // namespace

std::uint16_t io_result(int error, FileRequest request) {
  if (error == 0) return 0;
  // Creating a file finds no file missing, only a directory on its way:
  // path not found.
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

}  // namespace task::os
