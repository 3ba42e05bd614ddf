// The runtime's table of requests on WASI (files, standard handles and the
// exit), and the one table that turns the system's error codes (errno,
// WASI's own numbering behind the C library's names) into the catalogue's
// I/O results. Names are relative to the
// current directory, which the host gives the module as a directory it may
// open files in. The standard handles are the host's and are never closed;
// every file the module opens gets a handle above them and above that
// directory's.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "errors.h"
#include "os.h"
#include "os_tables-wasi.h"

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

using Request = FileRequest;

// The I/O result of a failed request on `name`: the table's, except that an
// open of a missing file whose directory is missing too finds no path.
std::uint16_t map_error(int error, Request request, const char* name) {
  if (error == ENOENT && request == Request::open && !directory_exists(name)) {
    return err::kPathNotFound;
  }
  return io_result(error, request);
}

Result open_with(const char* name, int flags, Request request) {
  for (;;) {
    int handle = ::open(name, flags, 0666);
    if (handle >= 0) return {handle, 0};
    if (errno != EINTR) return {kNoHandle, map_error(errno, request, name)};
  }
}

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

void prepare_standard_handles() {
  // The host gives the standard handles open, and a module has no signals
  // that a write could raise.
}

void exit_now(int status) {
  // Ends the module at once with the status: no library's clean-up runs.
  ::_Exit(status);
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
