// File requests of the runtime, and the mapping of the system's error codes.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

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

Result failure(int error, const char* name) {
  return {kNoHandle, map_error(error, name)};
}

Result open_with(const char* name, int flags) {
  for (;;) {
    int handle = ::open(name, flags | O_CLOEXEC, 0666);
    if (handle >= 0) return {handle, 0};
    if (errno != EINTR) return failure(errno, name);
  }
}

}  // namespace

std::uint16_t map_error(int error, const char* name) {
  switch (error) {
    case 0:
      return 0;
    case ENOENT:
      return directory_exists(name) ? 2 : 3;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return 3;
    case EMFILE:
    case ENFILE:
      return 4;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
    case ETXTBSY:
      return 5;
    case ENXIO:
    case ENODEV:
      return 152;
    default:
      // Anything else keeps the system's own number.
      return static_cast<std::uint16_t>(error);
  }
}

Result open_read(const char* name) {
  Result opened = open_with(name, O_RDONLY);
  if (opened.code != 0) return opened;
  // Linux opens a directory for reading; a text file cannot be one.
  struct stat info;
  if (::fstat(static_cast<int>(opened.value), &info) == 0 && S_ISDIR(info.st_mode)) {
    ::close(static_cast<int>(opened.value));
    return {kNoHandle, 5};
  }
  return opened;
}

Result open_write(const char* name) {
  return open_with(name, O_WRONLY | O_CREAT | O_TRUNC);
}

Result read(int handle, unsigned char* buffer, std::size_t size) {
  for (;;) {
    ssize_t got = ::read(handle, buffer, size);
    if (got >= 0) return {static_cast<long>(got), 0};
    if (errno != EINTR) return {0, map_error(errno, "")};
  }
}

Result write(int handle, const unsigned char* buffer, std::size_t size) {
  for (;;) {
    ssize_t put = ::write(handle, buffer, size);
    if (put >= 0) return {static_cast<long>(put), 0};
    if (errno != EINTR) return {0, map_error(errno, "")};
  }
}

std::uint16_t close(int handle) {
  // On Linux the handle is released even when close reports EINTR.
  if (::close(handle) == 0 || errno == EINTR) return 0;
  return map_error(errno, "");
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

void raise_open_limit(unsigned extra) {
  struct rlimit limit;
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
  rlim_t wanted = limit.rlim_cur + extra;
  if (limit.rlim_max != RLIM_INFINITY && wanted > limit.rlim_max) wanted = limit.rlim_max;
  if (wanted == limit.rlim_cur) return;
  limit.rlim_cur = wanted;
  ::setrlimit(RLIMIT_NOFILE, &limit);
}

bool write_all(int handle, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t put = ::write(handle, data, size);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    data += put;
    size -= static_cast<std::size_t>(put);
  }
  return true;
}

}  // namespace task::os
