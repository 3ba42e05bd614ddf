// The Windows side of the child launcher: CreateProcess with the standard
// handles given, in a job that ends with the child, and a wait that reads
// the pipes as the child writes them.
#include <windows.h>

#include <cstdio>

#include "child.h"

namespace test_support {

namespace {

using Clock = std::chrono::steady_clock;

SECURITY_ATTRIBUTES inherited() {
  SECURITY_ATTRIBUTES attributes{};
  attributes.nLength = sizeof attributes;
  attributes.bInheritHandle = TRUE;
  return attributes;
}

// Moves what the pipe holds now into `bytes`.
void take(HANDLE pipe, std::string& bytes) {
  if (pipe == nullptr) return;
  DWORD waiting = 0;
  while (::PeekNamedPipe(pipe, nullptr, 0, nullptr, &waiting, nullptr) && waiting > 0) {
    char chunk[4096];
    DWORD got = 0;
    if (!::ReadFile(pipe, chunk, sizeof chunk, &got, nullptr) || got == 0) return;
    bytes.append(chunk, got);
  }
}

// A pipe whose writing end the child inherits, with room for the longest
// report, so that the child seldom waits on it.
bool make_pipe(HANDLE& launcher_end, HANDLE& child_end) {
  SECURITY_ATTRIBUTES inherit = inherited();
  if (!::CreatePipe(&launcher_end, &child_end, &inherit, 1 << 16)) return false;
  ::SetHandleInformation(launcher_end, HANDLE_FLAG_INHERIT, 0);
  return true;
}

// An inheritable copy of `handle`, or nullptr.
HANDLE inheritable(HANDLE handle) {
  HANDLE copy = nullptr;
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return nullptr;
  if (!::DuplicateHandle(::GetCurrentProcess(), handle, ::GetCurrentProcess(), &copy, 0, TRUE,
                         DUPLICATE_SAME_ACCESS)) {
    return nullptr;
  }
  return copy;
}

void close(HANDLE& handle) {
  if (handle != nullptr) ::CloseHandle(handle);
  handle = nullptr;
}

}  // namespace

// One word of a command line, as the C run-time library splits it again.
std::string quoted(const std::string& word) {
  std::string out = "\"";
  std::size_t backslashes = 0;
  for (char c : word) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are doubled before a quote, which is escaped itself.
    out.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    out += c;
  }
  out.append(2 * backslashes, '\\');
  return out + "\"";
}

bool start_again_if_wine_failed(const std::function<bool()>& start) {
  for (int attempt = 1;; ++attempt) {
    if (start()) return true;
    if (::GetLastError() != ERROR_INTERNAL_ERROR || attempt == 5) return false;
    // Said on this process's own standard error, so that its run shows the
    // start made again (and is not taken for one that wine failed itself).
    std::fprintf(stderr, "the system failed to start a process (try %d of 5); starting it again\n",
                 attempt);
    std::fflush(stderr);
    ::Sleep(100);
  }
}

Child::Child(const Options& options) {
  // The child's standard handles, each an inheritable handle of its own
  // that is closed here once the child has started.
  HANDLE handles[3] = {nullptr, nullptr, nullptr};
  void** pipe_ends[3] = {nullptr, &out_, &err_};
  const Handle* kinds[3] = {&options.in, &options.out, &options.err};
  const DWORD own[3] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
  bool made = true;
  for (int i = 0; i < 3; ++i) {
    SECURITY_ATTRIBUTES inherit = inherited();
    switch (kinds[i]->kind) {
      case Handle::Kind::inherit:
        handles[i] = inheritable(::GetStdHandle(own[i]));
        break;
      case Handle::Kind::null:
        handles[i] =
            ::CreateFileA("NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                          &inherit, OPEN_EXISTING, 0, nullptr);
        if (handles[i] == INVALID_HANDLE_VALUE) handles[i] = nullptr;
        break;
      case Handle::Kind::pipe:
        made = made && pipe_ends[i] != nullptr && make_pipe(*pipe_ends[i], handles[i]);
        break;
      case Handle::Kind::given:
        handles[i] = inheritable(kinds[i]->given_handle);
        break;
      case Handle::Kind::same_as_stdout:
        handles[i] = inheritable(handles[1]);
        break;
      case Handle::Kind::closed:
        break;
    }
  }

  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = handles[0];
  startup.hStdOutput = handles[1];
  startup.hStdError = handles[2];
  std::string command_line;
  for (const std::string& word : options.argv)
    command_line += (command_line.empty() ? "" : " ") + quoted(word);
  const std::string dir = options.dir.string();
  PROCESS_INFORMATION process{};
  const bool started =
      made && !options.argv.empty() && start_again_if_wine_failed([&] {
        return ::CreateProcessA(options.argv[0].c_str(), command_line.data(), nullptr, nullptr,
                                TRUE, CREATE_SUSPENDED, nullptr,
                                dir.empty() ? nullptr : dir.c_str(), &startup, &process) != 0;
      });
  for (HANDLE& handle : handles)
    close(handle);
  if (!started) return;
  // A job that kills what is left in it when its last handle closes.
  job_ = ::CreateJobObjectA(nullptr, nullptr);
  if (job_ != nullptr) {
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (!::SetInformationJobObject(job_, JobObjectExtendedLimitInformation, &limits,
                                   sizeof limits) ||
        !::AssignProcessToJobObject(job_, process.hProcess)) {
      ::CloseHandle(job_);
      job_ = nullptr;
    }
  }
  ::ResumeThread(process.hThread);
  ::CloseHandle(process.hThread);
  process_ = process.hProcess;
  pid_ = process.dwProcessId;
}

Child::~Child() {
  if (process_ != nullptr) {
    ::TerminateProcess(process_, 1);
    ::WaitForSingleObject(process_, INFINITE);
    ::CloseHandle(process_);
  }
  if (job_ != nullptr) ::CloseHandle(job_);
  if (out_ != nullptr) ::CloseHandle(out_);
  if (err_ != nullptr) ::CloseHandle(err_);
}

Result Child::wait(std::chrono::milliseconds limit) {
  Result result;
  if (process_ == nullptr) {
    result.status = kCannotStart;
    return result;
  }
  result.started = true;
  const bool bounded = limit > std::chrono::milliseconds::zero();
  const Clock::time_point deadline = Clock::now() + limit;
  while (::WaitForSingleObject(process_, 1) == WAIT_TIMEOUT) {
    take(out_, result.out);
    take(err_, result.err);
    if (bounded && Clock::now() > deadline) {
      if (job_ != nullptr) ::TerminateJobObject(job_, 1);
      ::TerminateProcess(process_, 1);
      ::WaitForSingleObject(process_, INFINITE);
      result.timed_out = true;
      break;
    }
  }
  // Whatever the child started goes with it.
  if (job_ != nullptr) {
    ::CloseHandle(job_);
    job_ = nullptr;
  }
  DWORD status = 0;
  ::GetExitCodeProcess(process_, &status);
  result.status = static_cast<int>(status);
  FILETIME created, ended, kernel, user;
  if (::GetProcessTimes(process_, &created, &ended, &kernel, &user)) {
    auto ms = [](const FILETIME& time) {
      return static_cast<double>((static_cast<unsigned long long>(time.dwHighDateTime) << 32) |
                                 time.dwLowDateTime) /
             1e4;
    };
    result.cpu_ms = ms(kernel) + ms(user);
  }
  take(out_, result.out);
  take(err_, result.err);
  ::CloseHandle(process_);
  process_ = nullptr;
  pid_ = -1;
  return result;
}

Result run(const Options& options, std::chrono::milliseconds limit) {
  Child child(options);
  return child.wait(limit);
}

}  // namespace test_support
