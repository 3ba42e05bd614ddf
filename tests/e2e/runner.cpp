#include "runner.h"

#include "../support/files.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace e2e {

namespace fs = std::filesystem;

namespace {

using test_files::read_file;
using test_files::write_file;

// The run directory, with room beside it for what the runner keeps apart.
class RunDir {
 public:
  RunDir() { fs::create_directory(run()); }
  fs::path run() const { return dir_.path() / "run"; }
  fs::path aside(const char* name) const { return dir_.path() / name; }

 private:
  test_files::TempDir dir_{"task-e2e"};
};

// Delivers `bytes` into the FIFO in chunks of 1 to 600 bytes, small and
// large in turn, up to the program's buffer of 256 and beyond, pausing
// between them so that each arrives as a read of its own. With `remove_dir`,
// the FIFO and its directory are removed first, once the program holds it
// open.
pid_t start_chunk_writer(const fs::path& fifo, const std::string& bytes, bool remove_dir = false) {
  pid_t writer = ::fork();
  if (writer != 0) return writer;
  int handle = ::open(fifo.c_str(), O_WRONLY);
  if (handle < 0) ::_exit(1);
  if (remove_dir && (::unlink(fifo.c_str()) != 0 || ::rmdir(fifo.parent_path().c_str()) != 0))
    ::_exit(1);
  constexpr std::size_t kSizes[] = {1, 10, 2, 9, 3, 16, 5, 64, 7, 255, 256, 257, 4, 600};
  std::size_t at = 0;
  for (std::size_t turn = 0; at < bytes.size(); ++turn) {
    std::size_t count = std::min(kSizes[turn % std::size(kSizes)], bytes.size() - at);
    if (::write(handle, bytes.data() + at, count) < 0) break;
    at += count;
    ::usleep(300);
  }
  ::close(handle);
  ::_exit(0);
}

// True once the program has been exec'd and one of its threads (the main
// body runs on a thread of its own) sleeps in an open request.
bool blocked_in_open(pid_t pid, const char* path) {
  const fs::path process = "/proc/" + std::to_string(pid);
  std::error_code error;
  fs::path exe = fs::read_symlink(process / "exe", error);
  const fs::path expected = emulator().empty() ? fs::path(path) : fs::path(emulator().front());
  if (error || exe != fs::weakly_canonical(expected, error)) return false;
  for (const fs::directory_entry& thread : fs::directory_iterator(process / "task", error)) {
    std::string stat = read_file(thread.path() / "stat");
    std::size_t paren = stat.rfind(')');
    if (paren == std::string::npos || paren + 2 >= stat.size() || stat[paren + 2] != 'S') continue;
    // An emulator's process makes the host's system calls, whose numbers
    // this build does not know: the kernel's wait for the FIFO's other end
    // tells.
    if (!emulator().empty()) {
      if (read_file(thread.path() / "wchan") == "wait_for_partner") return true;
      continue;
    }
    std::istringstream syscall(read_file(thread.path() / "syscall"));
    long number = -1;
    syscall >> number;
#ifdef SYS_open
    if (number == SYS_open) return true;
#endif
    // The newer architectures have only openat.
    if (number == SYS_openat) return true;
  }
  return false;
}

// Leaves a UNIX socket's name at `path`: the socket itself is closed, its
// name stays in the directory.
void make_socket_name(const fs::path& path) {
  int handle = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::string name = path.string();
  ASSERT_LT(name.size(), sizeof address.sun_path);
  name.copy(address.sun_path, name.size());
  ASSERT_EQ(::bind(handle, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  ::close(handle);
}

void set_limit(int resource, rlim_t soft, rlim_t hard) {
  struct rlimit limit {
    soft, hard
  };
  ::setrlimit(resource, &limit);
}

void make_raw(int terminal) {
  struct termios raw;
  ::tcgetattr(terminal, &raw);
  ::cfmakeraw(&raw);
  ::tcsetattr(terminal, TCSANOW, &raw);
}

// Standard error's pipe or terminal: the end the child writes to and the one
// the runner reads.
struct ErrorEnds {
  int child = -1;
  int runner = -1;
};

// A private mount namespace in which /dev is an empty file system: nothing
// there can be opened.
bool empty_dev() {
  return ::unshare(CLONE_NEWNS) == 0 &&
         ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
         ::mount("none", "/dev", "tmpfs", 0, nullptr) == 0;
}

// A pipe of one page that holds all but kSlowPipeRoom bytes of filler when
// the program starts, non-blocking on the program's side, and a reader that
// starts late and takes a little at a time. The system gives the pipe at
// least one of its own pages, whatever their size; the filler is measured
// by the size it gave.
constexpr std::size_t kSlowPipeRoom = 40;

// The filler's size, or 0 when the pipe could not be made so.
std::size_t fill_slow_pipe(const int ends[2]) {
  const int page = static_cast<int>(::sysconf(_SC_PAGESIZE));
  if (page <= 0 || ::fcntl(ends[1], F_SETPIPE_SZ, page) < 0) return 0;
  const int size = ::fcntl(ends[1], F_GETPIPE_SZ);
  if (size <= static_cast<int>(kSlowPipeRoom)) return 0;
  std::string filler(static_cast<std::size_t>(size) - kSlowPipeRoom, 'x');
  if (::write(ends[1], filler.data(), filler.size()) != static_cast<ssize_t>(filler.size()))
    return 0;
  return ::fcntl(ends[1], F_SETFL, O_NONBLOCK) == 0 ? filler.size() : 0;
}

std::string read_slowly(int handle, std::size_t filler) {
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  std::string bytes;
  char chunk[256];
  for (;;) {
    ssize_t got = ::read(handle, chunk, sizeof chunk);
    if (got <= 0) break;
    bytes.append(chunk, static_cast<std::size_t>(got));
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return bytes.size() < filler ? "" : bytes.substr(filler);
}

[[noreturn]] void exec_child(const char* path, const fs::path& dir, const Env& env,
                             const fs::path& report, const fs::path& trace, int pipe_end,
                             int pty_slave, ErrorEnds error_ends) {
  if (::chdir(dir.c_str()) != 0) ::_exit(126);
  int null = ::open("/dev/null", O_RDONLY);
  ::dup2(null, 0);
  if (env.stdin_closed) ::close(0);
  if (env.empty_dev && !empty_dev()) ::_exit(125);
  switch (env.stdout_kind) {
    case Stdout::pipe:
    case Stdout::slow_pipe:
      ::dup2(pipe_end, 1);
      break;
    case Stdout::file: {
      int handle = ::open(report.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(handle, 1);
      break;
    }
    case Stdout::closed:
      ::close(1);
      break;
    case Stdout::full_device:
      ::dup2(::open("/dev/full", O_WRONLY), 1);
      break;
    case Stdout::pty:
      make_raw(pty_slave);
      ::dup2(pty_slave, 1);
      break;
  }
  if (env.stderr_kind == Stderr::as_stdout) ::dup2(1, 2);
  if (error_ends.child >= 0) ::dup2(error_ends.child, 2);
  if (env.stderr_kind == Stderr::closed) ::close(2);
  for (int handle = 3; handle < 1024; ++handle) {
    if (!(env.stdout_kind == Stdout::closed && handle == 1)) ::close(handle);
  }
  for (int key : {SIGINT, SIGQUIT}) {
    const bool ignored = std::count(env.ignored_keys.begin(), env.ignored_keys.end(), key) > 0;
    ::signal(key, ignored ? SIG_IGN : SIG_DFL);
  }
  // The dispositions a shell gives a command.
  ::signal(SIGPIPE, SIG_DFL);
  ::signal(SIGXFSZ, SIG_DFL);
  sigset_t faults;
  sigemptyset(&faults);
  if (env.faults_blocked) {
    for (int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL})
      sigaddset(&faults, fault);
  }
  ::sigprocmask(SIG_SETMASK, &faults, nullptr);
  if (env.file_size >= 0) set_limit(RLIMIT_FSIZE, rlim_t(env.file_size), rlim_t(env.file_size));
  // What starts in the program's place: the emulator, when there is one.
  // An emulator keeps the memory limits of its own process for itself and
  // only pretends to set them, so they are set by the system's prlimit
  // before it starts, on the process that then runs the program.
  std::vector<std::string> starter;
  const rlim_t address_space = rlim_t(env.address_space_kib) * 1024;
  const rlim_t data = rlim_t(env.data_kib) * 1024;
  const rlim_t stack = rlim_t(env.stack_kib) * 1024;
  if (!emulator().empty() && (address_space > 0 || data > 0 || stack > 0)) {
    starter = {"prlimit"};
    if (address_space > 0) starter.push_back("--as=" + std::to_string(address_space));
    if (data > 0) starter.push_back("--data=" + std::to_string(data));
    if (stack > 0) starter.push_back("--stack=" + std::to_string(stack));
    starter.emplace_back("--");
  }
  starter.insert(starter.end(), emulator().begin(), emulator().end());
  if (address_space > 0) set_limit(RLIMIT_AS, address_space, address_space);
  if (data > 0) set_limit(RLIMIT_DATA, data, data);
  if (stack > 0) set_limit(RLIMIT_STACK, stack, stack);
  const rlim_t open_files_soft = env.open_files == OpenFiles::none ? 0 : 3;
  const rlim_t open_files_hard = env.open_files == OpenFiles::exhausted_with_room ? 64 : 3;
#if defined(E2E_STATIC_PROGRAMS)
  // A static program loads no libraries: the limit falls before it starts.
  if (env.open_files != OpenFiles::unlimited)
    set_limit(RLIMIT_NOFILE, open_files_soft, open_files_hard);
#else
  // The limit falls once the program has started (see open_files_shim.cpp);
  // the sanitizer runtime then does not come first among the libraries,
  // which it is told to accept.
  if (env.open_files != OpenFiles::unlimited) {
    ::setenv("LD_PRELOAD", OPEN_FILES_SHIM_PATH, 1);
    ::setenv("E2E_OPEN_FILES_SOFT", std::to_string(open_files_soft).c_str(), 1);
    ::setenv("E2E_OPEN_FILES_HARD", std::to_string(open_files_hard).c_str(), 1);
    const char* asan = std::getenv("ASAN_OPTIONS");
    std::string options = std::string(asan == nullptr ? "" : asan) + ":verify_asan_link_order=0";
    ::setenv("ASAN_OPTIONS", options.c_str(), 1);
  }
#endif
  std::vector<char*> argv;
  argv.reserve(starter.size() + env.args.size() + 2);
  for (std::string& word : starter)
    argv.push_back(word.data());
  argv.push_back(const_cast<char*>(path));
  for (const std::string& arg : env.args)
    argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  if (!env.inject.empty()) {
    // strace's own arguments, then the program's. The main body runs on a
    // thread of its own, which strace follows (-f).
    std::string inject = "inject=" + env.inject;
    std::vector<char*> traced{const_cast<char*>("strace"), const_cast<char*>("-f"),
                              const_cast<char*>("-o"),     const_cast<char*>(trace.c_str()),
                              const_cast<char*>("-e"),     inject.data()};
    traced.insert(traced.end(), argv.begin(), argv.end());
    ::execvp("strace", traced.data());
    ::_exit(124);
  }
  if (starter.empty()) {
    ::execv(path, argv.data());
  } else {
    ::execvp(argv[0], argv.data());
  }
  ::_exit(127);
}

void open_pty(int& master, int& slave) {
  master = ::posix_openpt(O_RDWR | O_NOCTTY);
  ::grantpt(master);
  ::unlockpt(master);
  slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
}

std::string drain(int handle) {
  std::string bytes;
  char chunk[4096];
  for (;;) {
    ssize_t got = ::read(handle, chunk, sizeof chunk);
    if (got <= 0) return bytes;
    bytes.append(chunk, static_cast<std::size_t>(got));
  }
}

}  // namespace

Outcome run(const char* path, Program program, const Row& row) {
  const Env& env = row.env;
  RunDir dir;
  const fs::path input = dir.run() / input_name(program);
  const fs::path output = dir.run() / output_name(program);
  const fs::path report = dir.aside("stdout");

  if (row.input != kNoInput) {
    switch (env.input) {
      case InputKind::file:
        write_file(input, row.input);
        break;
      case InputKind::directory:
        fs::create_directory(input);
        break;
      case InputKind::fifo_chunks:
      case InputKind::fifo_blocked:
      case InputKind::fifo_run_dir_removed:
        ::mkfifo(input.c_str(), 0644);
        break;
      case InputKind::proc_self_mem:
        fs::create_symlink("/proc/self/mem", input);
        break;
    }
  }
  switch (env.output) {
    case OutputKind::regular:
      if (env.existing_output) write_file(output, *env.existing_output);
      break;
    case OutputKind::directory:
      fs::create_directory(output);
      break;
    case OutputKind::symlink_to_dev_full:
      fs::create_symlink("/dev/full", output);
      break;
    case OutputKind::unix_socket:
      make_socket_name(output);
      break;
    case OutputKind::symlink_into_missing_directory:
      fs::create_symlink(fs::path("missing") / output_name(program), output);
      break;
  }

  int pty_master = -1;
  int pty_slave = -1;
  if (env.stdout_kind == Stdout::pty) open_pty(pty_master, pty_slave);
  ErrorEnds error_ends;
  if (env.stderr_kind == Stderr::pty) {
    open_pty(error_ends.runner, error_ends.child);
    make_raw(error_ends.child);
  } else if (env.stderr_kind == Stderr::pipe) {
    int ends[2];
    if (::pipe(ends) != 0) return {};
    error_ends = {ends[1], ends[0]};
  }

  int pipe_ends[2] = {-1, -1};
  const bool slow = env.stdout_kind == Stdout::slow_pipe;
  if ((env.stdout_kind == Stdout::pipe || slow) && ::pipe(pipe_ends) != 0) return {};
  std::size_t filler = 0;
  if (slow && (filler = fill_slow_pipe(pipe_ends)) == 0) return {};

  pid_t child = ::fork();
  if (child == 0)
    exec_child(path, dir.run(), env, report, dir.aside("trace"), pipe_ends[1], pty_slave,
               error_ends);
  if (pty_slave >= 0) ::close(pty_slave);
  if (error_ends.child >= 0) ::close(error_ends.child);
  if (pipe_ends[1] >= 0) ::close(pipe_ends[1]);
  std::thread slow_reader;
  std::string slow_report;
  if (slow) slow_reader = std::thread([&] { slow_report = read_slowly(pipe_ends[0], filler); });

  pid_t writer = -1;
  if (env.input == InputKind::fifo_chunks) writer = start_chunk_writer(input, row.input);
  if (env.input == InputKind::fifo_run_dir_removed)
    writer = start_chunk_writer(input, row.input, true);

  Outcome outcome;
  using Clock = std::chrono::steady_clock;
  if (env.signal != 0) {
    auto give_up = Clock::now() + std::chrono::seconds(20);
    while (!blocked_in_open(child, path) && Clock::now() < give_up) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ::kill(child, env.signal);
    if (std::count(env.ignored_keys.begin(), env.ignored_keys.end(), env.signal) > 0)
      writer = start_chunk_writer(input, row.input);
  }

  int wait_status = 0;
  auto deadline = Clock::now() + std::chrono::seconds(120);
  while (::waitpid(child, &wait_status, WNOHANG) == 0) {
    if (Clock::now() > deadline) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &wait_status, 0);
      outcome.timed_out = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  if (writer > 0) {
    ::kill(writer, SIGKILL);
    ::waitpid(writer, nullptr, 0);
  }
  outcome.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);

  if (!env.inject.empty()) {
    std::istringstream trace(read_file(dir.aside("trace")));
    for (std::string line; std::getline(trace, line);) {
      // Each line begins with the number of the thread that made the call.
      if (line.find("(INJECTED)") != std::string::npos)
        outcome.injected_call = line.substr(line.find_first_not_of("0123456789 "));
    }
  }
  if (slow) {
    slow_reader.join();
    outcome.report = slow_report;
    ::close(pipe_ends[0]);
  } else if (pipe_ends[0] >= 0) {
    // The report is far smaller than a pipe's buffer, so it waits there.
    outcome.report = drain(pipe_ends[0]);
    ::close(pipe_ends[0]);
  } else if (pty_master >= 0) {
    ::fcntl(pty_master, F_SETFL, O_NONBLOCK);
    outcome.report = drain(pty_master);
    ::close(pty_master);
  } else if (env.stdout_kind == Stdout::file) {
    outcome.report = read_file(report);
  }
  if (error_ends.runner >= 0) {
    ::fcntl(error_ends.runner, F_SETFL, O_NONBLOCK);
    outcome.errors = drain(error_ends.runner);
    ::close(error_ends.runner);
  }

  std::error_code error;
  fs::file_status status = fs::symlink_status(output, error);
  outcome.output_is_directory = fs::is_directory(status);
  if (fs::is_regular_file(status)) outcome.out = read_file(output);
  return outcome;
}

bool runs_here(const Env& /*env*/) {
  // Every surroundings of a row exist here.
  return true;
}

}  // namespace e2e
