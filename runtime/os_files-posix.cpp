// File requests of the runtime on POSIX systems, and the one table that turns
// the system's error codes (errno) into the catalogue's I/O results.
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <termios.h>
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
  if (slash == nullptr) return true;
  if (slash == name) return true;
  char dir[256];
  std::size_t length = static_cast<std::size_t>(slash - name);
  if (length >= sizeof dir) return false;
  std::memcpy(dir, name, length);
  dir[length] = '\0';
  struct stat info;
  return ::stat(dir, &info) == 0 && S_ISDIR(info.st_mode);
}

// The requests whose failures become I/O results.
enum class Request : std::uint8_t { open, create, read, write, close };

// Every error that an open, read, write or close request (and the status
// request after an open) can give, with the I/O result of the same meaning.
// An input or output error (EIO) depends on the request; an error that is
// not here is a general failure. No error number of the system is passed on
// as it is: those numbers would collide with the catalogue's.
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
    {EBADF, err::kInvalidHandle},
    {ENOMEM, err::kNotEnoughMemory},
    {EOPNOTSUPP, err::kNotSupported},
    {ENETDOWN, err::kNetworkError}, {ENETUNREACH, err::kNetworkError},
    {ENETRESET, err::kNetworkError}, {ECONNABORTED, err::kNetworkError},
    {ECONNRESET, err::kNetworkError}, {EHOSTDOWN, err::kNetworkError},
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

std::uint16_t map_error(int error, Request request, const char* name) {
  if (error == 0) return 0;
  // Creating a file finds no file missing, only a directory on its way (the
  // working directory removed meanwhile, a link into a directory that does
  // not exist): path not found.
  if (error == ENOENT && (request == Request::create || !directory_exists(name))) {
    return err::kPathNotFound;
  }
  if (error == EIO) {
    if (request == Request::read) return err::kReadFault;
    // A close reports a write that failed late.
    if (request == Request::write || request == Request::close) return err::kWriteFault;
    return err::kGeneralFailure;
  }
  for (const Meaning& meaning : kMeanings) {
    if (meaning.error == error) return meaning.code;
  }
  return err::kGeneralFailure;
}

Result failure(int error, Request request, const char* name) {
  return {kNoHandle, map_error(error, request, name)};
}

// Handles 0, 1 and 2 belong to the standard files, also when one of them was
// closed at start and could not be filled: a task file that gets one moves
// above them, so that nothing meant for standard output can land in it.
// Where the open-file limit leaves no handle above 2 the move is refused as
// an invalid parameter (EINVAL); that is too many open files, as when every
// handle above 2 is taken (EMFILE).
Result above_standard(int handle, Request request, const char* name) {
  if (handle > 2) return {handle, 0};
  int moved = ::fcntl(handle, F_DUPFD_CLOEXEC, 3);
  int error = errno == EINVAL ? EMFILE : errno;
  ::close(handle);
  if (moved < 0) return failure(error, request, name);
  return {moved, 0};
}

Result open_with(const char* name, int flags, Request request) {
  for (;;) {
    int handle = ::open(name, flags | O_CLOEXEC, 0666);
    if (handle >= 0) return above_standard(handle, request, name);
    if (errno != EINTR) return failure(errno, request, name);
  }
}

}  // namespace

Result open_read(const char* name) {
  Result opened = open_with(name, O_RDONLY, Request::open);
  if (opened.code != 0) return opened;
  // Linux opens a directory for reading; a text file cannot be one.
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
  // On Linux the handle is released even when close reports EINTR.
  if (::close(handle) == 0 || errno == EINTR) return 0;
  return map_error(errno, Request::close, "");
}

bool is_char_device(int handle) {
  struct stat info;
  return ::fstat(handle, &info) == 0 && S_ISCHR(info.st_mode);
}

bool is_terminal(int handle) {
  // tcgetattr rather than isatty: it may be called from a signal handler.
  struct termios settings;
  return ::tcgetattr(handle, &settings) == 0;
}

bool raise_open_limit(unsigned extra) {
  struct rlimit limit;
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return true;
  rlim_t wanted = limit.rlim_cur + extra;
  if (limit.rlim_max != RLIM_INFINITY && wanted > limit.rlim_max) wanted = limit.rlim_max;
  if (wanted == limit.rlim_cur) return true;
  limit.rlim_cur = wanted;
  ::setrlimit(RLIMIT_NOFILE, &limit);
  return true;
}

bool write_all(int handle, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t put = ::write(handle, data, size);
    if (put > 0) {
      data += put;
      size -= static_cast<std::size_t>(put);
      continue;
    }
    if (put == 0 || (errno != EINTR && errno != EAGAIN)) return false;
    if (errno == EAGAIN) {
      // A non-blocking handle that has no room: wait until it has some.
      struct pollfd room {};
      room.fd = handle;
      room.events = POLLOUT;
      while (::poll(&room, 1, -1) < 0) {
        if (errno != EINTR && errno != EAGAIN) return false;
      }
    }
  }
  return true;
}

}  // namespace task::os
