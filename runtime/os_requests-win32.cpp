// The runtime's table of requests on Windows (files, standard handles and
// the exit). The runtime's handles are small
// numbers: 0, 1 and 2 stand for the process's standard handles, and the
// files the runtime opens take the free places of a table above them. The
// system's error numbers below 256 are mostly the catalogue's I/O results
// already; one table turns every other one into the catalogue's.
#include <windows.h>

#include <cstdint>

#include "errors.h"
#include "os.h"
#include "os_requests-win32.h"
#include "os_tables-win32.h"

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
  HANDLE opened = file_calls.create_file(name, access, kShareAll, nullptr, disposition,
                                         FILE_ATTRIBUTE_NORMAL, nullptr);
  // Creating a file over an existing hidden or system file is refused
  // unless the call asks for the same attributes (the call's documented
  // rule): the file is cut in place with its own.
  if (opened == INVALID_HANDLE_VALUE && disposition == CREATE_ALWAYS &&
      ::GetLastError() == ERROR_ACCESS_DENIED) {
    const DWORD attributes = file_calls.get_attributes(name);
    const DWORD own = attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
        own != 0) {
      opened = file_calls.create_file(name, access, kShareAll, nullptr, disposition, own, nullptr);
    } else {
      ::SetLastError(ERROR_ACCESS_DENIED);
    }
  }
  if (opened == INVALID_HANDLE_VALUE) return {kNoHandle, last_error()};
  files[place] = opened;
  return {place, 0};
}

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

void prepare_standard_handles() {
  // A missing standard handle needs no filling: the runtime's own files
  // never take the numbers 0, 1 and 2, and a write to a missing handle
  // fails. A write to a pipe without a reader fails as it is, and no file
  // has a size limit to run into. No failure may wait for a click on a
  // message box.
  ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
}

void exit_now(int status) {
  // Ends at once, like a stop: no library's clean-up runs, and a thread held
  // still by the interrupt keys' handler cannot hold the exit up.
  ::TerminateProcess(::GetCurrentProcess(), static_cast<UINT>(status));
  ::ExitProcess(static_cast<UINT>(status));
}

}  // namespace

// The system's own calls sit behind its import table, whose addresses are
// known only once the image is loaded.
FileCalls file_calls = {::CreateFileA, ::GetFileAttributesA};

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
