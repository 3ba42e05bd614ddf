// A system held in memory in the place of the real one, for every request of
// the runtime's table (os.h): files by name whose reads hand out as many
// bytes as a test says, standard output and standard error captured, the
// exit caught, and any request failing where a test says. The tests and the
// fuzzers run the text files, the report, the stop line and help through it
// alike on every host.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "errors.h"
#include "os.h"

namespace test_support {

// The requests a test can make fail. `write_all` is a write of the report,
// the stop line or help to a standard handle.
enum class Request : std::uint8_t { open, read, write, close, write_all };

// The n-th request of its kind (counted from 1) fails with `code`. A write
// given code 0 comes back one byte short instead, without a failure; a
// write_all fails whatever its code.
struct Failure {
  Request request;
  int nth;
  std::uint16_t code;
};

// What the exit request throws: the process's end, with its status.
struct Exited {
  int status;
};

// Takes the place of the system's requests for as long as it lives; one at
// a time.
class MemorySystem {
 public:
  MemorySystem() {
    current_ = this;
    task::os::requests = {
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
        .exit_process = exit_process,
    };
  }
  ~MemorySystem() {
    task::os::requests = task::os::kSystemRequests;
    current_ = nullptr;
  }
  MemorySystem(const MemorySystem&) = delete;
  MemorySystem& operator=(const MemorySystem&) = delete;

  // The files by name, each as the writes so far have left it.
  std::map<std::string, std::string> files;
  // The size of each read in turn, repeated from the start when used up;
  // empty: every read takes as much as it asks for.
  std::vector<std::size_t> chunks;
  std::vector<Failure> failures;
  // The names that are character devices.
  std::set<std::string> devices;
  // The names that lie on a full medium: every write to one fails with disk
  // full.
  std::set<std::string> full;
  // The standard handles (1, 2) that are terminals, which are character
  // devices too.
  std::set<int> terminals;
  // The standard handles that are character devices but no terminals
  // (a printer, a serial line held raw), which keep what they are given.
  std::set<int> standard_devices;
  // What was written to standard output (handle 1) and standard error (2).
  std::string standard_output;
  std::string standard_error;

  // What a system held in memory cannot show as the system's own requests
  // do: it holds files side by side under their names, with no directories
  // to miss on the way or to open in a file's place.
  static constexpr const char* kNoDirectories =
      "files held in memory lie side by side under their names, with no directories";

  // The requests made so far of a kind.
  int made(Request request) const { return made_[static_cast<int>(request)]; }
  int limit_raises() const { return limit_raises_; }
  std::size_t open_handles() const { return handles_.size(); }

#if defined(__cpp_exceptions)
  // The exit status that `body` ends the process with, or nullopt when it
  // returns.
  template <class Body>
  static std::optional<int> exit_of(Body body) {
    try {
      body();
    } catch (const Exited& exited) {
      return exited.status;
    }
    return std::nullopt;
  }
#endif

 private:
  struct Handle {
    std::string name;
    std::size_t at;  // the next byte to read
  };

  static MemorySystem& self() {
    return *current_;
  }

  // Counts a request; the failure it must give, if any.
  const Failure* next(Request request) {
    int nth = ++made_[static_cast<int>(request)];
    for (const Failure& failure : failures) {
      if (failure.request == request && failure.nth == nth) return &failure;
    }
    return nullptr;
  }

  // The captured text of a standard handle, or nullptr for another one.
  std::string* standard(int handle) {
    if (handle == 1) return &standard_output;
    if (handle == 2) return &standard_error;
    return nullptr;
  }

  task::os::Result open_handle(const std::string& name) {
    int handle = next_handle_++;
    handles_[handle] = {name, 0};
    return {handle, 0};
  }

  static task::os::Result open_read(const char* name) {
    if (const Failure* failure = self().next(Request::open)) {
      return {task::os::kNoHandle, failure->code};
    }
    if (self().files.count(name) == 0) return {task::os::kNoHandle, task::err::kFileNotFound};
    return self().open_handle(name);
  }

  static task::os::Result open_write(const char* name) {
    if (const Failure* failure = self().next(Request::open)) {
      return {task::os::kNoHandle, failure->code};
    }
    self().files[name].clear();
    return self().open_handle(name);
  }

  // The open file of a handle, or nullptr for a handle that is not open.
  Handle* open_file(int handle) {
    auto open = handles_.find(handle);
    return open != handles_.end() ? &open->second : nullptr;
  }

  static task::os::Result read(int handle, unsigned char* buffer, std::size_t size) {
    if (const Failure* failure = self().next(Request::read)) return {0, failure->code};
    Handle* file = self().open_file(handle);
    if (file == nullptr) return {0, task::err::kInvalidHandle};
    Handle& open = *file;
    const std::string& bytes = self().files[open.name];
    std::vector<std::size_t>& chunks = self().chunks;
    if (!chunks.empty()) size = std::min(size, chunks[self().next_chunk_++ % chunks.size()]);
    size = std::min(size, bytes.size() - open.at);
    std::memcpy(buffer, bytes.data() + open.at, size);
    open.at += size;
    return {static_cast<long>(size), 0};
  }

  static task::os::Result write(int handle, const unsigned char* buffer, std::size_t size) {
    const Failure* failure = self().next(Request::write);
    if (failure != nullptr && failure->code != 0) return {0, failure->code};
    if (failure != nullptr && size > 0) --size;
    std::string* target = self().standard(handle);
    if (target == nullptr) {
      Handle* file = self().open_file(handle);
      if (file == nullptr) return {0, task::err::kInvalidHandle};
      if (self().full.count(file->name) != 0) return {0, task::err::kDiskFull};
      target = &self().files[file->name];
    }
    target->append(reinterpret_cast<const char*>(buffer), size);
    return {static_cast<long>(size), 0};
  }

  static std::uint16_t close(int handle) {
    const Failure* failure = self().next(Request::close);
    if (self().handles_.erase(handle) == 0) return task::err::kInvalidHandle;
    return failure != nullptr ? failure->code : 0;
  }

  static bool is_char_device(int handle) {
    if (self().standard(handle) != nullptr)
      return self().terminals.count(handle) != 0 || self().standard_devices.count(handle) != 0;
    auto open = self().handles_.find(handle);
    return open != self().handles_.end() && self().devices.count(open->second.name) != 0;
  }

  static bool is_terminal(int handle) {
    return self().terminals.count(handle) != 0;
  }

  static bool raise_open_limit(unsigned /*extra*/) {
    ++self().limit_raises_;
    return true;
  }

  static bool write_all(int handle, const char* data, std::size_t size) {
    if (self().next(Request::write_all) != nullptr) return false;
    std::string* target = self().standard(handle);
    if (target == nullptr) return false;
    target->append(data, size);
    return true;
  }

  static void prepare_standard_handles() {}

  static void exit_process(int status) {
#if defined(__cpp_exceptions)
    throw Exited{status};
#else
    // Built without exceptions, nothing can catch the exit: the rows that
    // reach it run only where there are exceptions, and one that reaches
    // it here ends the tests at once.
    static_cast<void>(status);
    std::abort();
#endif
  }

  inline static MemorySystem* current_ = nullptr;
  std::map<int, Handle> handles_;
  int next_handle_ = 3;
  std::size_t next_chunk_ = 0;
  int made_[5] = {};
  int limit_raises_ = 0;
};

}  // namespace test_support
