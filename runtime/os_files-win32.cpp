// File requests of the runtime on Windows. The runtime's handles are small
// numbers: 0, 1 and 2 stand for the process's standard handles, and the
// files the runtime opens take the free places of a table above them. The
// system's error numbers are the runtime's I/O results as they are.
#include <windows.h>

#include <cstdint>

#include "os.h"

namespace task::os {

namespace {

constexpr int kFirstFile = 3;
constexpr int kHandles = 64;

// The runtime's open files; nullptr marks a free place.
HANDLE files[kHandles];

HANDLE system_handle(int handle) {
  switch (handle) {
    case 0:
      return ::GetStdHandle(STD_INPUT_HANDLE);
    case 1:
      return ::GetStdHandle(STD_OUTPUT_HANDLE);
    case 2:
      return ::GetStdHandle(STD_ERROR_HANDLE);
    default:
      if (handle >= kFirstFile && handle < kHandles && files[handle] != nullptr) {
        return files[handle];
      }
      return INVALID_HANDLE_VALUE;
  }
}

// The I/O result of a system error number: the number itself, but for the
// few failures that the runtime's numbering names otherwise.
std::uint16_t io_result(DWORD error) {
  switch (error) {
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return ERROR_ACCESS_DENIED;
    case ERROR_WRITE_PROTECT:
      return 150;
    case ERROR_NOT_READY:
      return 152;
    default:
      // The system's own number, where it fits the I/O result.
      if (error > 0xFFFF) return ERROR_GEN_FAILURE;
      return static_cast<std::uint16_t>(error);
  }
}

// The number of the request that just failed; one that failed without
// saying why is a general failure.
std::uint16_t last_error() {
  DWORD error = ::GetLastError();
  return error == ERROR_SUCCESS ? ERROR_GEN_FAILURE : io_result(error);
}

// Other processes may read, write and remove the file while it is open, as
// on systems without mandatory locks.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

Result open_with(const char* name, DWORD access, DWORD disposition) {
  int place = kFirstFile;
  while (place < kHandles && files[place] != nullptr)
    ++place;
  if (place == kHandles) return {kNoHandle, ERROR_TOO_MANY_OPEN_FILES};
  HANDLE opened =
      ::CreateFileA(name, access, kShareAll, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (opened == INVALID_HANDLE_VALUE) return {kNoHandle, last_error()};
  files[place] = opened;
  return {place, 0};
}

}  // namespace

Result open_read(const char* name) {
  return open_with(name, GENERIC_READ, OPEN_EXISTING);
}

Result open_write(const char* name) {
  return open_with(name, GENERIC_WRITE, CREATE_ALWAYS);
}

Result read(int handle, unsigned char* buffer, std::size_t size) {
  DWORD got = 0;
  if (::ReadFile(system_handle(handle), buffer, static_cast<DWORD>(size), &got, nullptr)) {
    return {static_cast<long>(got), 0};
  }
  // The writing end of a pipe has gone: the end of the input.
  if (::GetLastError() == ERROR_BROKEN_PIPE) return {0, 0};
  return {0, last_error()};
}

Result write(int handle, const unsigned char* buffer, std::size_t size) {
  DWORD put = 0;
  if (::WriteFile(system_handle(handle), buffer, static_cast<DWORD>(size), &put, nullptr)) {
    return {static_cast<long>(put), 0};
  }
  return {0, last_error()};
}

std::uint16_t close(int handle) {
  if (handle < kFirstFile || handle >= kHandles || files[handle] == nullptr) {
    return ERROR_INVALID_HANDLE;
  }
  HANDLE released = files[handle];
  files[handle] = nullptr;
  return ::CloseHandle(released) ? 0 : last_error();
}

bool is_char_device(int handle) {
  return ::GetFileType(system_handle(handle)) == FILE_TYPE_CHAR;
}

bool is_terminal(int handle) {
  DWORD mode = 0;
  return ::GetConsoleMode(system_handle(handle), &mode) != 0;
}

bool raise_open_limit(unsigned /*extra*/) {
  // Windows sets no limit of open files that a process could raise.
  return false;
}

bool write_all(int handle, const char* data, std::size_t size) {
  // A write to a pipe or a file waits for room and takes all it can.
  HANDLE target = system_handle(handle);
  while (size > 0) {
    DWORD put = 0;
    if (!::WriteFile(target, data, static_cast<DWORD>(size), &put, nullptr) || put == 0) {
      return false;
    }
    data += put;
    size -= put;
  }
  return true;
}

}  // namespace task::os
