// File requests of the runtime on Windows. The runtime's handles are small
// numbers: 0, 1 and 2 stand for the process's standard handles, and the
// files the runtime opens take the free places of a table above them. The
// system's error numbers below 256 are mostly the catalogue's I/O results
// already; one table turns every other one into the catalogue's.
#include <windows.h>

#include <cstdint>

#include "errors.h"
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

// The system's errors whose I/O result is another number of the catalogue.
struct Meaning {
  DWORD error;
  std::uint16_t code;
};

// One meaning a line.
// clang-format off
constexpr Meaning kMeanings[] = {
    // A name whose shape leads nowhere: a file used as a directory, a name
    // that cannot be resolved (a loop of links), a bad name or path, a name
    // too long.
    {ERROR_DIRECTORY, err::kPathNotFound}, {ERROR_CANT_RESOLVE_FILENAME, err::kPathNotFound},
    {ERROR_INVALID_NAME, err::kPathNotFound}, {ERROR_BAD_PATHNAME, err::kPathNotFound},
    {ERROR_FILENAME_EXCED_RANGE, err::kPathNotFound},
    // The file is held by another process.
    {ERROR_SHARING_VIOLATION, err::kAccessDenied}, {ERROR_LOCK_VIOLATION, err::kAccessDenied},
    {ERROR_WRITE_PROTECT, err::kWriteProtected},
    {ERROR_NOT_READY, err::kDriveNotReady},
    {ERROR_OUTOFMEMORY, err::kNotEnoughMemory},
    {ERROR_HANDLE_DISK_FULL, err::kDiskFull},
    {ERROR_ALREADY_EXISTS, err::kFileExists},
};
// clang-format on

// The I/O result of a system error number: the number itself where the
// catalogue has it, another where the table above says so, and otherwise a
// general failure, so that the report's number and the exit status agree.
std::uint16_t io_result(DWORD error) {
  for (const Meaning& meaning : kMeanings) {
    if (meaning.error == error) return meaning.code;
  }
  if (error <= 0xFF && err::known(static_cast<std::uint16_t>(error))) {
    return static_cast<std::uint16_t>(error);
  }
  return err::kGeneralFailure;
}

// The number of the request that just failed; one that failed without
// saying why is a general failure.
std::uint16_t last_error() {
  DWORD error = ::GetLastError();
  return error == ERROR_SUCCESS ? err::kGeneralFailure : io_result(error);
}

// Other processes may read, write and remove the file while it is open, as
// on systems without mandatory locks.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

Result open_with(const char* name, DWORD access, DWORD disposition) {
  int place = kFirstFile;
  while (place < kHandles && files[place] != nullptr)
    ++place;
  if (place == kHandles) return {kNoHandle, err::kTooManyOpenFiles};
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
    return err::kInvalidHandle;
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
