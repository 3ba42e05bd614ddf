// Child processes for the tests, the checks and the benchmarks. A child
// starts in a directory of its own choosing with the standard handles it is
// given, the signal dispositions a shell gives a command and whatever else
// the caller sets up in it (limits, environment); it runs in a process group
// of its own (on Windows, a job), whose every member is killed when the
// child ends or its time limit passes, so that nothing it started outlives
// it. Pipes that the launcher makes are read while the child runs.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace test_support {

// What one standard handle of the child is.
struct Handle {
  enum class Kind { inherit, null, pipe, closed, given, same_as_stdout };
  Kind kind = Kind::inherit;
  // For Kind::given: a handle of the caller's, which it still owns: a
  // descriptor, or on Windows a HANDLE.
  int given = -1;
  void* given_handle = nullptr;

  static Handle inherit() { return {Kind::inherit}; }
  static Handle null() { return {Kind::null}; }
  static Handle pipe() { return {Kind::pipe}; }
  static Handle closed() { return {Kind::closed}; }
  static Handle of(int handle) { return {Kind::given, handle}; }
  static Handle of(void* handle) { return {Kind::given, -1, handle}; }
  // Standard error only: the same handle as standard output (2>&1).
  static Handle same_as_stdout() { return {Kind::same_as_stdout}; }
};

struct Options {
  // The program's path first; a name without a '/' is looked up on PATH.
  std::vector<std::string> argv;
  // Instead of a program: runs in the child, a copy of this process, and
  // ends it (the child exits with 0 if it returns). POSIX only.
  std::function<void()> body;
  std::filesystem::path dir;  // the working directory; empty for this one's
  Handle in, out, err;
  bool close_other_handles = true;  // every handle above 2 closed in the child (POSIX)
  // Runs in the child after the handles and the signal dispositions are
  // set, just before the program starts; may _exit. POSIX only.
  std::function<void()> prepare;
};

struct Result {
  bool started = false;
  int status = -1;  // the exit status, or 128 + the signal that killed it
  bool signaled = false;
  bool timed_out = false;  // killed, with its process group, at the time limit
  std::string out;         // what the launcher's pipes held
  std::string err;
  long peak_kib = 0;  // largest resident size (POSIX)
  double cpu_ms = 0;  // processor time, user and system
};

// Exit status of a child whose program could not be started.
constexpr int kCannotStart = 127;

class Child {
 public:
  explicit Child(const Options& options);
  // A child still running is killed, with its process group, and reaped.
  ~Child();
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  bool started() const { return pid_ > 0; }
  // The process's number.
  long long pid() const { return pid_; }

  // Waits until the child ends, or at most `limit` (zero: no limit), then
  // kills what is left of its process group and reads the pipes to their
  // end. Once only.
  Result wait(std::chrono::milliseconds limit = std::chrono::milliseconds::zero());

 private:
  long long pid_ = -1;
#if defined(_WIN32)
  void* out_ = nullptr;  // the launcher's ends of its pipes
  void* err_ = nullptr;
  void* process_ = nullptr;
  void* job_ = nullptr;
#else
  int out_ = -1;  // the launcher's ends of its pipes
  int err_ = -1;
#endif
};

// Starts the child and waits for it.
Result run(const Options& options,
           std::chrono::milliseconds limit = std::chrono::milliseconds::zero());

// The full path of `name` on PATH, or "" where it is not there.
std::string find_on_path(const std::string& name);

#if defined(_WIN32)
// One word of a command line, quoted so that the C run-time library splits
// it out again unchanged.
std::string quoted(const std::string& word);

// Calls `start`, which makes a process and tells whether it did (leaving
// the system's error when it did not), until it does or fails for a reason
// of its own, five times at most. Under load wine now and then fails a start
// before the program runs ("failed to map the shared user data"), which
// CreateProcess gives as ERROR_INTERNAL_ERROR; only that failure is tried
// again, with a line on standard error. A program that could not be found
// or is no program fails at once; whatever a program that has started does
// is its own.
bool start_again_if_wine_failed(const std::function<bool()>& start);
#endif

}  // namespace test_support
