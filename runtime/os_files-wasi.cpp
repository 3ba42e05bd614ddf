// File requests of the runtime on WASI, and the one table that turns the
// system's error codes (errno, WASI's own numbering behind the C library's
// names) into the catalogue's I/O results. Names are relative to the
// current directory, which the host gives the module as a directory it may
// open files in. The standard handles are the host's and are never closed;
// every file the module opens gets a handle above them and above that
// directory's.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "errors.h"
#include "os.h"

namespace task::os {

namespace {

// True when the directory part of `name` exists (a name without one lives in
// the current directory, which does).
bool directory_exists(const char* name) {
  const char* slash = std::strrchr(name, '/');
  if (slash == nullptr || slash == name) return true;
  char dir[256];
  std::size_t length = static_cast<std::size_t>(slash - name);
  if (length >= sizeof dir) return false;
  std::memcpy(dir, name, length);
  dir[length] = '\0';
  struct stat info;
  return ::stat(dir, &info) == 0 && S_ISDIR(info.st_mode);
}

enum class Request : std::uint8_t { open, create, read, write, close };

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

std::uint16_t map_error(int error, Request request, const char* name) {
  if (error == 0) return 0;
  if (error == ENOENT && (request == Request::create || !directory_exists(name))) {
    return err::kPathNotFound;
  }
  if (error == EIO) {
    if (request == Request::read) return err::kReadFault;
    if (request == Request::write || request == Request::close) return err::kWriteFault;
    return err::kGeneralFailure;
  }
  for (const Meaning& meaning : kMeanings) {
    if (meaning.error == error) return meaning.code;
  }
  return err::kGeneralFailure;
}

Result open_with(const char* name, int flags, Request request) {
  for (;;) {
    int handle = ::open(name, flags, 0666);
    if (handle >= 0) return {handle, 0};
    if (errno != EINTR) return {kNoHandle, map_error(errno, request, name)};
  }
}

}  // namespace

Result open_read(const char* name) {
  Result opened = open_with(name, O_RDONLY, Request::open);
  if (opened.code != 0) return opened;
  // A directory opens for reading; a text file cannot be one.
  struct stat info;
  if (::fstat(static_cast<int>(opened.value), &info) == 0 && S_ISDIR(info.st_mode)) {
    ::close(static_cast<int>(opened.value));
    return {kNoHandle, err::kAccessDenied};
  }
  return opened;
}

Result open_write(const char* name) {
  return open_with(name, O_WRONLY | O_CREAT | O_TRUNC, Request::create);
}

Result read(int handle, unsigned char* buffer, std::size_t size) {
  for (;;) {
    ssize_t got = ::read(handle, buffer, size);
    if (got >= 0) return {static_cast<long>(got), 0};
    if (errno != EINTR) return {0, map_error(errno, Request::read, "")};
  }
}

Result write(int handle, const unsigned char* buffer, std::size_t size) {
  for (;;) {
    ssize_t put = ::write(handle, buffer, size);
    if (put >= 0) return {static_cast<long>(put), 0};
    if (errno != EINTR) return {0, map_error(errno, Request::write, "")};
  }
}

std::uint16_t close(int handle) {
  if (::close(handle) == 0 || errno == EINTR) return 0;
  return map_error(errno, Request::close, "");
}

bool is_char_device(int handle) {
  struct stat info;
  return ::fstat(handle, &info) == 0 && S_ISCHR(info.st_mode);
}

bool is_terminal(int handle) {
  return ::isatty(handle) == 1;
}

bool raise_open_limit(unsigned) {
  // WASI has no limit of open files that a module could raise.
  return false;
}

bool write_all(int handle, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t put = ::write(handle, data, size);
    if (put > 0) {
      data += put;
      size -= static_cast<std::size_t>(put);
      continue;
    }
    // No handle of a module is non-blocking: a write that takes nothing
    // has failed.
    if (put == 0 || errno != EINTR) return false;
  }
  return true;
}

}  // namespace task::os
