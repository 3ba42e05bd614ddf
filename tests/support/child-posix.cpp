// The POSIX side of the child launcher: fork, a process group of the
// child's own, and a wait on the child and its pipes together.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/prctl.h>
#endif

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "child.h"

namespace test_support {

namespace {

using Clock = std::chrono::steady_clock;

// The dispositions a shell gives a command: the keys and the signals of a
// closed pipe and of a file too large at their defaults, none blocked.
void shell_signals() {
  for (int signal : {SIGINT, SIGQUIT, SIGPIPE, SIGXFSZ})
    ::signal(signal, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
}

void close_above_standard_handles() {
#if defined(SYS_close_range)
  if (::syscall(SYS_close_range, 3U, ~0U, 0U) == 0) return;
#endif
  for (int handle = 3; handle < 1024; ++handle)
    ::close(handle);
}

// A copy above the standard handles, so that placing one handle at 0, 1 or
// 2 never overwrites the source of another.
int lifted(int handle) {
  return handle < 0 ? -1 : ::fcntl(handle, F_DUPFD_CLOEXEC, 3);
}

// In the child: the source handle of one standard handle, or -1.
int source_of(const Handle& handle, int pipe_end) {
  switch (handle.kind) {
    case Handle::Kind::null:
      return lifted(::open("/dev/null", O_RDWR | O_CLOEXEC));
    case Handle::Kind::pipe:
      return lifted(pipe_end);
    case Handle::Kind::given:
      return lifted(handle.given);
    default:
      return -1;
  }
}

void place(const Handle& handle, int source, int target) {
  if (source >= 0) {
    ::dup2(source, target);
  } else if (handle.kind == Handle::Kind::closed) {
    ::close(target);
  }
}

// Appends what the handle holds now; closes it and sets it to -1 at its end.
void take(int& handle, std::string& bytes) {
  char chunk[4096];
  ssize_t got = ::read(handle, chunk, sizeof chunk);
  if (got < 0 && (errno == EINTR || errno == EAGAIN)) return;
  if (got <= 0) {
    ::close(handle);
    handle = -1;
    return;
  }
  bytes.append(chunk, static_cast<std::size_t>(got));
}

int open_pidfd(pid_t pid) {
#if defined(SYS_pidfd_open)
  return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#else
  (void)pid;
  return -1;
#endif
}

bool has_ended(pid_t pid) {
  siginfo_t info{};
  return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
         info.si_pid == pid;
}

// Polls the pipes (and the child, where it has a handle) for at most
// `timeout_ms` (-1: no bound), reading what arrives.
void poll_once(int pidfd, int& out, int& err, std::string& out_bytes, std::string& err_bytes,
               int timeout_ms) {
  pollfd fds[3];
  nfds_t count = 0;
  if (pidfd >= 0) fds[count++] = {pidfd, POLLIN, 0};
  const nfds_t first_pipe = count;
  if (out >= 0) fds[count++] = {out, POLLIN, 0};
  if (err >= 0) fds[count++] = {err, POLLIN, 0};
  if (::poll(fds, count, timeout_ms) <= 0) return;
  for (nfds_t i = first_pipe; i < count; ++i) {
    if (fds[i].revents == 0) continue;
    if (fds[i].fd == out)
      take(out, out_bytes);
    else
      take(err, err_bytes);
  }
}

}  // namespace

Child::Child(const Options& options) {
  // Everything the child needs is made before the fork: a child of a
  // process with threads may only make async-signal-safe calls.
  std::vector<char*> argv;
  for (const std::string& word : options.argv)
    argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  const bool search = !options.argv.empty() && options.argv[0].find('/') == std::string::npos;
  int out_ends[2] = {-1, -1};
  int err_ends[2] = {-1, -1};
  if (options.out.kind == Handle::Kind::pipe && ::pipe2(out_ends, O_CLOEXEC) != 0) return;
  if (options.err.kind == Handle::Kind::pipe && ::pipe2(err_ends, O_CLOEXEC) != 0) {
    ::close(out_ends[0]);
    ::close(out_ends[1]);
    return;
  }
  // Nothing buffered here is written twice, by the child as well.
  std::fflush(nullptr);
  const pid_t parent = ::getpid();
  const pid_t child = ::fork();
  if (child == 0) {
    ::setpgid(0, 0);
#if defined(__linux__)
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(kCannotStart);
#else
    (void)parent;
#endif
    if (!options.dir.empty() && ::chdir(options.dir.c_str()) != 0) ::_exit(kCannotStart);
    const int in = source_of(options.in, -1);
    const int out = source_of(options.out, out_ends[1]);
    const int err = source_of(options.err, err_ends[1]);
    place(options.in, in, 0);
    place(options.out, out, 1);
    if (options.err.kind == Handle::Kind::same_as_stdout) {
      ::dup2(1, 2);
    } else {
      place(options.err, err, 2);
    }
    if (options.close_other_handles) close_above_standard_handles();
    shell_signals();
    if (options.prepare) options.prepare();
    if (options.body) {
      options.body();
      ::_exit(0);
    }
    if (search) {
      ::execvp(argv[0], argv.data());
    } else {
      ::execv(argv[0], argv.data());
    }
    ::_exit(kCannotStart);
  }
  if (out_ends[1] >= 0) ::close(out_ends[1]);
  if (err_ends[1] >= 0) ::close(err_ends[1]);
  if (child < 0) {
    if (out_ends[0] >= 0) ::close(out_ends[0]);
    if (err_ends[0] >= 0) ::close(err_ends[0]);
    return;
  }
  // Also here, so that the group is there before the first kill of it.
  ::setpgid(child, child);
  pid_ = child;
  out_ = out_ends[0];
  err_ = err_ends[0];
}

Child::~Child() {
  if (pid_ > 0) {
    const auto pid = static_cast<pid_t>(pid_);
    ::killpg(pid, SIGKILL);
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }
  if (out_ >= 0) ::close(out_);
  if (err_ >= 0) ::close(err_);
}

Result Child::wait(std::chrono::milliseconds limit) {
  Result result;
  if (pid_ <= 0) {
    result.status = kCannotStart;
    return result;
  }
  result.started = true;
  const auto pid = static_cast<pid_t>(pid_);
  int out = out_;
  int err = err_;
  out_ = err_ = -1;
  const int pidfd = open_pidfd(pid);
  const bool bounded = limit > std::chrono::milliseconds::zero();
  const Clock::time_point deadline = Clock::now() + limit;
  while (!has_ended(pid)) {
    int timeout_ms = -1;
    if (bounded) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) {
        result.timed_out = true;
        break;
      }
      timeout_ms = static_cast<int>(left) + 1;
    }
    // Without a handle on the child itself, look at it again every millisecond.
    if (pidfd < 0 && (timeout_ms < 0 || timeout_ms > 1)) timeout_ms = 1;
    poll_once(pidfd, out, err, result.out, result.err, timeout_ms);
  }
  // The child has ended, or its time is up: whatever is left of its group
  // goes too. Until the child is reaped its number names the group and no
  // other.
  ::killpg(pid, SIGKILL);
  if (result.timed_out) ::kill(pid, SIGKILL);
  // The pipes end once the group has gone; a member that left the group
  // and holds them is not waited for past a few seconds.
  const Clock::time_point drained_by = Clock::now() + std::chrono::seconds(5);
  while ((out >= 0 || err >= 0) && Clock::now() < drained_by)
    poll_once(-1, out, err, result.out, result.err, 100);
  if (out >= 0) ::close(out);
  if (err >= 0) ::close(err);
  if (pidfd >= 0) ::close(pidfd);

  int status = 0;
  struct rusage usage {};
  while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  pid_ = -1;
  result.signaled = WIFSIGNALED(status);
  result.status = result.signaled ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
  result.peak_kib = usage.ru_maxrss;
  result.cpu_ms = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                  static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-3;
  return result;
}

Result run(const Options& options, std::chrono::milliseconds limit) {
  Child child(options);
  return child.wait(limit);
}

std::string find_on_path(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path == nullptr ? "/usr/bin:/bin" : path);
  for (std::string dir; std::getline(dirs, dir, ':');) {
    std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

}  // namespace test_support
