// Files held in memory in the place of the system's, for the requests of the
// text files: reads hand out as many bytes as a test says, and any request
// fails where a test says. The tests and the fuzzers read and write through
// it alike on every host.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "errors.h"
#include "text_internal.h"

namespace memory_files {

enum class Request : std::uint8_t { open, read, write, close };

// The n-th request of its kind (counted from 1) fails with `code`. A write
// given code 0 comes back one byte short instead, without a failure.
struct Failure {
  Request request;
  int nth;
  std::uint16_t code;
};

// Takes the place of the system's requests for as long as it lives; one at
// a time.
class MemoryFiles {
 public:
  MemoryFiles() {
    current_ = this;
    task::text::requests = {open_read,      open_write,      read, write, close,
                            is_char_device, raise_open_limit};
  }
  ~MemoryFiles() {
    task::text::requests = task::text::kSystemRequests;
    current_ = nullptr;
  }
  MemoryFiles(const MemoryFiles&) = delete;
  MemoryFiles& operator=(const MemoryFiles&) = delete;

  // The files by name, each as the writes so far have left it.
  std::map<std::string, std::string> files;
  // The size of each read in turn, repeated from the start when used up;
  // empty: every read takes as much as it asks for.
  std::vector<std::size_t> chunks;
  std::vector<Failure> failures;
  // The names that are character devices.
  std::set<std::string> devices;

  // The requests made so far of a kind.
  int made(Request request) const { return made_[static_cast<int>(request)]; }
  int limit_raises() const { return limit_raises_; }
  std::size_t open_handles() const { return handles_.size(); }

 private:
  struct Handle {
    std::string name;
    std::size_t at;  // the next byte to read
  };

  static MemoryFiles& self() { return *current_; }

  // Counts a request; the failure it must give, if any.
  const Failure* next(Request request) {
    int nth = ++made_[static_cast<int>(request)];
    for (const Failure& failure : failures) {
      if (failure.request == request && failure.nth == nth) return &failure;
    }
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

  static task::os::Result read(int handle, unsigned char* buffer, std::size_t size) {
    if (const Failure* failure = self().next(Request::read)) return {0, failure->code};
    Handle& open = self().handles_.at(handle);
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
    self().files[self().handles_.at(handle).name].append(reinterpret_cast<const char*>(buffer),
                                                         size);
    return {static_cast<long>(size), 0};
  }

  static std::uint16_t close(int handle) {
    const Failure* failure = self().next(Request::close);
    self().handles_.erase(handle);
    return failure != nullptr ? failure->code : 0;
  }

  static bool is_char_device(int handle) {
    return self().devices.count(self().handles_.at(handle).name) != 0;
  }

  static bool raise_open_limit(unsigned /*extra*/) {
    ++self().limit_raises_;
    return true;
  }

  inline static MemoryFiles* current_ = nullptr;
  std::map<int, Handle> handles_;
  int next_handle_ = 3;
  std::size_t next_chunk_ = 0;
  int made_[4] = {};
  int limit_raises_ = 0;
};

}  // namespace memory_files
