// The runtime's table of requests on POSIX systems (files, standard handles
// and the exit), and the one table that turns the system's error codes
// (errno) into the catalogue's I/O results. A POSIX-like system that lacks
// a service says so by the capabilities that the runtime's build sets (see
// os.h), and the requests then give the answer os.h states for that case.
// On such a system names are relative to the current directory too, which
// the host may give as the one directory the program can open files in.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#if !defined(TASK_OS_NO_SIGNALS)
#include <signal.h>
#endif
#if !defined(TASK_OS_NO_OPEN_LIMIT)
#include <sys/resource.h>
#endif
#if !defined(TASK_OS_NO_TERMINAL_SETTINGS)
#include <termios.h>
#endif

#include <cerrno>
#include <cstring>

#include "errors.h"
#include "os.h"
#include "os_tables-posix.h"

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

using Request = FileRequest;

// The I/O result of a failed request on `name`: the table's, except that an
// open of a missing file whose directory is missing too finds no path.
std::uint16_t map_error(int error, Request request, const char* name) {
  if (error == ENOENT && request == Request::open && !directory_exists(name)) {
    return err::kPathNotFound;
  }
  return io_result(error, request);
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
// A system without the move (TASK_OS_NO_HANDLE_MOVE) keeps its standard
// handles open and gives every file a handle above them.
Result above_standard(int handle, Request request, const char* name) {
#if defined(TASK_OS_NO_HANDLE_MOVE)
  static_cast<void>(request);
  static_cast<void>(name);
  return {handle, 0};
#else
  if (handle > 2) return {handle, 0};
  int moved = ::fcntl(handle, F_DUPFD_CLOEXEC, 3);
  int error = errno == EINVAL ? EMFILE : errno;
  ::close(handle);
  if (moved < 0) return failure(error, request, name);
  return {moved, 0};
#endif
}

Result open_with(const char* name, int flags, Request request) {
  for (;;) {
    int handle = ::open(name, flags | O_CLOEXEC, 0666);
    if (handle >= 0) return above_standard(handle, request, name);
    if (errno != EINTR) return failure(errno, request, name);
  }
}

Result open_read(const char* name) {
  Result opened = open_with(name, O_RDONLY, Request::open);
  if (opened.code != 0) return opened;
  // Linux (and WASI) opens a directory for reading; a text file cannot be
  // one.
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
#if defined(TASK_OS_NO_TERMINAL_SETTINGS)
  // Without terminal settings to read, the system's own test tells; such a
  // system has no signals either, so no handler calls it.
  return ::isatty(handle) == 1;
#else
  // tcgetattr rather than isatty: it may be called from a signal handler.
  struct termios settings;
  return ::tcgetattr(handle, &settings) == 0;
#endif
}

#if defined(TASK_OS_NO_OPEN_LIMIT)
bool raise_open_limit(unsigned) {
  // There is no limit of open files that the program could raise.
  return false;
}
#else
bool raise_open_limit(unsigned extra) {
  struct rlimit limit;
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return true;
  // A soft limit without end (or nearly so) stays where it is: added to,
  // it would wrap round to a small one.
  if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > RLIM_INFINITY - extra) return true;
  rlim_t wanted = limit.rlim_cur + extra;
  if (limit.rlim_max != RLIM_INFINITY && wanted > limit.rlim_max) wanted = limit.rlim_max;
  if (wanted == limit.rlim_cur) return true;
  limit.rlim_cur = wanted;
  ::setrlimit(RLIMIT_NOFILE, &limit);
  return true;
}
#endif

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

void prepare_standard_handles() {
  // A system without the handle move keeps the standard handles open, and
  // one without signals raises none at a write.
#if !defined(TASK_OS_NO_HANDLE_MOVE)
  for (int handle = 0; handle <= 2; ++handle) {
    if (::fcntl(handle, F_GETFD) == -1 && errno == EBADF) {
      // open() takes the lowest free handle, which is this one. Where
      // /dev/null cannot be opened the handle stays closed: writes to it
      // then fail, and the task files never take it (see above_standard).
      int filled = ::open("/dev/null", O_RDWR);
      if (filled >= 0 && filled != handle) ::close(filled);
    }
  }
#endif
#if !defined(TASK_OS_NO_SIGNALS)
  ::signal(SIGPIPE, SIG_IGN);
#if defined(SIGXFSZ)
  ::signal(SIGXFSZ, SIG_IGN);
#endif
#endif
}

void exit_now(int status) {
#if defined(SYS_exit_group)
  // Should the end of the process fail (it does not, short of an injected
  // fault), the request is made again, so that the process always ends
  // with its status.
  for (;;)
    ::syscall(SYS_exit_group, status);
#else
  ::_exit(status);
#endif
}

}  // namespace

constexpr Requests kSystemRequests = {
    .open_read = open_read,
    .open_write = open_write,
    .read = read,
    .write = write,
    .close = close,
    .is_char_device = is_char_device,
    .is_terminal = is_terminal,
    .raise_open_limit = raise_open_limit,
    .write_all = write_all,
    .prepare_standard_handles = prepare_standard_handles,
    .exit_process = exit_now,
};

constinit Requests requests = kSystemRequests;

}  // namespace task::os
