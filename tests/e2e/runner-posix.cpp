#include "runner.h"

#include "child.h"
#include "files.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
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
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string_view>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace e2e {

namespace fs = std::filesystem;

namespace {

using test_support::read_file;
using test_support::write_file;

// The exit status of a child that could not make its private mount
// namespace.
constexpr int kNoNamespace = 125;
// The exit status of a child that could not become the user nobody.
constexpr int kNoUser = 124;

// The run directory, with room beside it for what the runner keeps apart.
class RunDir {
 public:
  RunDir() { fs::create_directory(run()); }
  fs::path run() const { return dir_.path() / "run"; }
  fs::path aside(const char* name) const { return dir_.path() / name; }

 private:
  test_support::TempDir dir_{"task-e2e"};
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

// True once the program (or the emulator that runs it) has been exec'd and
// one of its threads (the emulator may have more than one) sleeps in an
// open request; `sp` is then that thread's stack pointer, as the system
// shows it after the request's number and arguments.
bool blocked_in_open(pid_t pid, const fs::path& program, const fs::path& emulator,
                     std::uint64_t& sp) {
  const fs::path process = "/proc/" + std::to_string(pid);
  std::error_code error;
  fs::path exe = fs::read_symlink(process / "exe", error);
  if (error) return false;
  if (!fs::equivalent(exe, program, error) &&
      (emulator.empty() || !fs::equivalent(exe, emulator, error)))
    return false;
  for (const fs::directory_entry& thread : fs::directory_iterator(process / "task", error)) {
    std::string stat = read_file(thread.path() / "stat");
    std::size_t paren = stat.rfind(')');
    if (paren == std::string::npos || paren + 2 >= stat.size() || stat[paren + 2] != 'S') continue;
    // An emulator makes the host's system calls, which a runner built for
    // the emulated processor numbers otherwise: the kernel's wait for the
    // FIFO's other end tells.
    if (!emulator.empty()) {
      if (read_file(thread.path() / "wchan") == "wait_for_partner") return true;
      continue;
    }
    std::istringstream syscall(read_file(thread.path() / "syscall"));
    long number = -1;
    syscall >> number;
    bool opening = number == SYS_openat;  // the newer architectures have only openat
#ifdef SYS_open
    opening = opening || number == SYS_open;
#endif
    if (!opening) continue;
    std::string field;
    for (int argument = 0; argument < 6; ++argument)
      syscall >> field;
    syscall >> field;
    sp = std::strtoull(field.c_str(), nullptr, 16);
    return true;
  }
  return false;
}

// What handles 0, 1 and 2 of a process lead to.
std::vector<std::string> standard_handles(pid_t pid) {
  std::vector<std::string> targets;
  for (int handle = 0; handle <= 2; ++handle) {
    std::error_code error;
    fs::path target = fs::read_symlink(
        fs::path("/proc") / std::to_string(pid) / "fd" / std::to_string(handle), error);
    targets.push_back(error ? "" : target.string());
  }
  return targets;
}

// Leaves a UNIX socket's name at `path`: the socket itself is closed, its
// name stays in the directory. A socket's name holds 108 bytes, fewer than a
// temporary directory's path may take, so a child that works in the
// directory binds the name relative to it.
void make_socket_name(const fs::path& path) {
  const std::string dir = path.parent_path().string();
  const std::string name = path.filename().string();
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(name.size(), sizeof address.sun_path);
  name.copy(address.sun_path, name.size());
  const pid_t child = ::fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    const int handle = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const bool bound =
        handle != -1 && ::chdir(dir.c_str()) == 0 &&
        ::bind(handle, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::_exit(bound ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "no socket bound at " << path;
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

// Whether the executable names a program interpreter (a loader that maps
// libraries before it starts), read from its ELF header of either word size
// and byte order.
bool loads_libraries(const std::string& path) {
  const std::string image = read_file(path);
  if (image.size() < 52 || image.compare(0, 4,
                                         "\x7f"
                                         "ELF") != 0)
    return false;
  const bool wide = image[4] == 2;
  const bool big_endian = image[5] == 2;
  auto number = [&](std::size_t at, std::size_t size) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < size && at + i < image.size(); ++i) {
      const auto byte = static_cast<unsigned char>(image[at + (big_endian ? i : size - 1 - i)]);
      value = value << 8 | byte;
    }
    return value;
  };
  const std::uint64_t table = wide ? number(32, 8) : number(28, 4);
  const std::uint64_t entry_size = number(wide ? 54 : 42, 2);
  const std::uint64_t entries = number(wide ? 56 : 44, 2);
  constexpr std::uint64_t kInterpreter = 3;  // PT_INTERP
  for (std::uint64_t i = 0; i < entries; ++i) {
    if (table + (i + 1) * entry_size > image.size()) break;
    if (number(static_cast<std::size_t>(table + i * entry_size), 4) == kInterpreter) return true;
  }
  return false;
}

// The user nobody, whom a runner that is root becomes for the rows that
// need a user who is not.
struct Nobody {
  uid_t uid;
  gid_t gid;
};

Nobody nobody() {
  static const Nobody user = [] {
    const passwd* entry = ::getpwnam("nobody");
    return entry == nullptr ? Nobody{65534, 65534} : Nobody{entry->pw_uid, entry->pw_gid};
  }();
  return user;
}

// In the child: drops root for the user nobody (a no-op for anyone else).
bool become_unprivileged(const Nobody& user) {
  if (::geteuid() != 0) return true;
  return ::setgroups(0, nullptr) == 0 && ::setgid(user.gid) == 0 && ::setuid(user.uid) == 0 &&
         ::geteuid() == user.uid;
}

// In the child, just before the program starts: what the row's surroundings
// add to a plain start.
void prepare_child(const Env& env, bool libraries, const Nobody& user) {
  if (env.empty_dev && !empty_dev()) ::_exit(kNoNamespace);
  for (int key : env.ignored_keys)
    ::signal(key, SIG_IGN);
  if (env.faults_blocked) {
    sigset_t faults;
    sigemptyset(&faults);
    for (int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL})
      sigaddset(&faults, fault);
    ::sigprocmask(SIG_SETMASK, &faults, nullptr);
  }
  if (env.file_size >= 0) set_limit(RLIMIT_FSIZE, rlim_t(env.file_size), rlim_t(env.file_size));
  if (env.address_space_kib > 0) {
    set_limit(RLIMIT_AS, rlim_t(env.address_space_kib) * 1024,
              rlim_t(env.address_space_kib) * 1024);
  }
  if (env.data_kib > 0)
    set_limit(RLIMIT_DATA, rlim_t(env.data_kib) * 1024, rlim_t(env.data_kib) * 1024);
  if (env.stack_kib > 0) {
    set_limit(RLIMIT_STACK, rlim_t(env.stack_kib) * 1024, rlim_t(env.stack_kib) * 1024);
  }
  if (env.no_processes) {
    // The limit falls after the change of user: a process that changes its
    // user while over that user's limit cannot exec.
    if (!become_unprivileged(user)) ::_exit(kNoUser);
    set_limit(RLIMIT_NPROC, 0, 0);
  }
  if (env.open_files == OpenFiles::unlimited) return;
  const rlim_t open_files_soft = env.open_files == OpenFiles::none ? 0 : 3;
  const rlim_t open_files_hard = env.open_files == OpenFiles::exhausted_with_room ? 64 : 3;
  if (!libraries) {
    // A static program loads no libraries: the limit falls before it starts.
    set_limit(RLIMIT_NOFILE, open_files_soft, open_files_hard);
    return;
  }
  // The limit falls once the program has started (see open_files_shim.cpp);
  // the sanitizer runtime then does not come first among the libraries,
  // which it is told to accept.
  ::setenv("LD_PRELOAD", OPEN_FILES_SHIM_PATH, 1);
  ::setenv("E2E_OPEN_FILES_SOFT", std::to_string(open_files_soft).c_str(), 1);
  ::setenv("E2E_OPEN_FILES_HARD", std::to_string(open_files_hard).c_str(), 1);
  const char* asan = std::getenv("ASAN_OPTIONS");
  std::string options = std::string(asan == nullptr ? "" : asan) + ":verify_asan_link_order=0";
  ::setenv("ASAN_OPTIONS", options.c_str(), 1);
}

bool open_pty(int& master, int& slave) {
  master = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master >= 0 && ::grantpt(master) == 0 && ::unlockpt(master) == 0)
    slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
  if (slave >= 0) return true;
  if (master >= 0) ::close(master);
  master = -1;
  return false;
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

// Whether a child of this process can run as a user who is not root: tried
// once, in a child of its own.
bool unprivileged_user_available() {
  static const bool available = [] {
    const Nobody user = nobody();
    test_support::Options options;
    options.body = [user] { ::_exit(become_unprivileged(user) ? 0 : 1); };
    return test_support::run(options, std::chrono::seconds(10)).status == 0;
  }();
  return available;
}

// Whether a child of this process may make a private mount namespace with an
// empty /dev: tried once, in a child of its own.
bool private_mounts_allowed() {
  static const bool allowed = [] {
    test_support::Options options;
    options.body = [] { ::_exit(empty_dev() ? 0 : 1); };
    return test_support::run(options, std::chrono::seconds(10)).status == 0;
  }();
  return allowed;
}

bool pty_available() {
  static const bool available = [] {
    int master = -1;
    int slave = -1;
    const bool opened = open_pty(master, slave);
    if (slave >= 0) ::close(slave);
    if (master >= 0) ::close(master);
    return opened;
  }();
  return available;
}

}  // namespace

Outcome run(const char* path, Program program, const Row& row) {
  const Env& env = row.env;
  RunDir dir;
  const fs::path input = dir.run() / input_name(program);
  const fs::path output = dir.run() / output_name(program);
  const fs::path report = dir.aside("stdout");
  const fs::path trace = dir.aside("trace");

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
      case InputKind::link_to_itself:
        fs::create_symlink(input_name(program), input);
        break;
      case InputKind::link_through_a_file:
        write_file(dir.run() / kLinkedThrough, row.input);
        fs::create_symlink(fs::path(kLinkedThrough) / input_name(program), input);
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

  test_support::Options options;
  options.dir = dir.run();
  options.in = env.stdin_closed ? test_support::Handle::closed() : test_support::Handle::null();
  // Handles of the runner's own that the child gets; closed here once it has
  // them.
  std::vector<int> given;
  auto give = [&given](int handle) {
    given.push_back(handle);
    return test_support::Handle::of(handle);
  };

  // A terminal of the child's own, in raw mode; the runner keeps its master
  // end (-1 when there is no terminal to be had).
  auto give_terminal = [&give](int& master) {
    int slave = -1;
    if (!open_pty(master, slave)) return test_support::Handle::closed();
    make_raw(slave);
    return give(slave);
  };

  int pty_master = -1;
  int slow_read_end = -1;
  std::size_t filler = 0;
  switch (env.stdout_kind) {
    case Stdout::pipe:
      options.out = test_support::Handle::pipe();
      break;
    case Stdout::slow_pipe: {
      int ends[2];
      if (::pipe(ends) != 0 || (filler = fill_slow_pipe(ends)) == 0) return {};
      slow_read_end = ends[0];
      options.out = give(ends[1]);
      break;
    }
    case Stdout::file:
      options.out = give(::open(report.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
      break;
    case Stdout::closed:
      options.out = test_support::Handle::closed();
      break;
    case Stdout::full_device:
      options.out = give(::open("/dev/full", O_WRONLY | O_CLOEXEC));
      break;
    case Stdout::pty:
      options.out = give_terminal(pty_master);
      if (pty_master < 0) return {};
      break;
  }
  int errors_master = -1;
  switch (env.stderr_kind) {
    case Stderr::inherited:
      options.err = test_support::Handle::inherit();
      break;
    case Stderr::pipe:
      options.err = test_support::Handle::pipe();
      break;
    case Stderr::pty:
      options.err = give_terminal(errors_master);
      if (errors_master < 0) return {};
      break;
    case Stderr::as_stdout:
      options.err = test_support::Handle::same_as_stdout();
      break;
    case Stderr::closed:
      options.err = test_support::Handle::closed();
      break;
  }

  // A user who is not root runs a copy of the program, in directories that
  // it may enter, from a run directory that it may write.
  std::string executable = path;
  if (env.no_processes) {
    using fs::perms;
    executable = dir.aside("program").string();
    fs::copy_file(path, executable);
    fs::permissions(executable, perms::owner_all | perms::group_read | perms::group_exec |
                                    perms::others_read | perms::others_exec);
    fs::permissions(dir.run().parent_path(),
                    perms::owner_all | perms::group_exec | perms::others_exec);
    fs::permissions(dir.run(), perms::all);
  }

  // strace's own words, then the emulator's, then the program's.
  if (!env.inject.empty()) {
    // strace follows whatever the program (or the emulator) starts (-f).
    options.argv = {"strace", "-f", "-o", trace.string(), "-e", "inject=" + env.inject};
  }
  // An emulator run as a program of the emulated processor only pretends to
  // set the memory limits of its own process, which it keeps for itself:
  // the system's prlimit sets them on the process that then runs it.
  if (!emulator().empty() && (env.address_space_kib > 0 || env.data_kib > 0 || env.stack_kib > 0)) {
    options.argv.emplace_back("prlimit");
    auto limit = [&options](const char* option, int kib) {
      if (kib > 0) options.argv.push_back(option + std::to_string(rlim_t(kib) * 1024));
    };
    limit("--as=", env.address_space_kib);
    limit("--data=", env.data_kib);
    limit("--stack=", env.stack_kib);
    options.argv.emplace_back("--");
  }
  options.argv.insert(options.argv.end(), emulator().begin(), emulator().end());
  options.argv.emplace_back(executable);
  options.argv.insert(options.argv.end(), env.args.begin(), env.args.end());
  const bool libraries = loads_libraries(path);
  const Nobody user = env.no_processes ? nobody() : Nobody{};
  options.prepare = [&env, libraries, user] { prepare_child(env, libraries, user); };

  test_support::Child child(options);
  for (int handle : given)
    ::close(handle);
  if (!child.started()) return {};
  std::thread slow_reader;
  std::string slow_report;
  if (slow_read_end >= 0)
    slow_reader = std::thread([&] { slow_report = read_slowly(slow_read_end, filler); });

  pid_t writer = -1;
  if (env.input == InputKind::fifo_chunks) writer = start_chunk_writer(input, row.input);
  if (env.input == InputKind::fifo_run_dir_removed)
    writer = start_chunk_writer(input, row.input, true);

  using Clock = std::chrono::steady_clock;
  std::string status_while_blocked;
  std::string maps_while_blocked;
  std::uint64_t stack_pointer_while_blocked = 0;
  std::vector<std::string> standard_handles_while_blocked;
  if (env.signal != 0) {
    auto give_up = Clock::now() + std::chrono::seconds(20);
    const auto pid = static_cast<pid_t>(child.pid());
    fs::path runs_as;  // the emulator, where there is one
    if (!emulator().empty()) {
      const std::string& first = emulator()[0];
      runs_as = first.find('/') == std::string::npos ? test_support::find_on_path(first) : first;
    }
    while (!blocked_in_open(pid, executable, runs_as, stack_pointer_while_blocked) &&
           Clock::now() < give_up) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    const fs::path process = "/proc/" + std::to_string(pid);
    status_while_blocked = read_file(process / "status");
    maps_while_blocked = read_file(process / "maps");
    standard_handles_while_blocked = standard_handles(pid);
    ::kill(pid, env.signal);
    if (std::count(env.ignored_keys.begin(), env.ignored_keys.end(), env.signal) > 0)
      writer = start_chunk_writer(input, row.input);
  }

  const test_support::Result result = child.wait(kTimeLimit);
  if (writer > 0) {
    ::kill(writer, SIGKILL);
    ::waitpid(writer, nullptr, 0);
  }
  Outcome outcome;
  outcome.status = result.status;
  outcome.timed_out = result.timed_out;
  outcome.report = result.out;
  outcome.errors = result.err;
  outcome.status_while_blocked = status_while_blocked;
  outcome.maps_while_blocked = maps_while_blocked;
  outcome.stack_pointer_while_blocked = stack_pointer_while_blocked;
  outcome.standard_handles_while_blocked = standard_handles_while_blocked;

  if (!env.inject.empty()) {
    // Each line begins with the number of the thread that made the call. A
    // call that another thread's (the emulator's) interrupts is split in
    // two: its beginning, "<unfinished ...>", and later "<... NAME resumed>"
    // with the rest, which are joined again.
    constexpr std::string_view kUnfinished = " <unfinished ...>";
    constexpr std::string_view kResumed = " resumed>";
    std::map<std::string, std::string> unfinished;  // by thread
    std::istringstream lines(read_file(trace));
    for (std::string line; std::getline(lines, line);) {
      const std::size_t start = line.find_first_not_of("0123456789 ");
      if (start == std::string::npos) continue;
      const std::string thread = line.substr(0, start);
      std::string call = line.substr(start);
      if (call.ends_with(kUnfinished)) {
        unfinished[thread] = call.substr(0, call.size() - kUnfinished.size());
        continue;
      }
      const std::size_t resumed = call.find(kResumed);
      if (call.starts_with("<... ") && resumed != std::string::npos)
        call = unfinished[thread] + call.substr(resumed + kResumed.size());
      if (call.find("(INJECTED)") != std::string::npos) outcome.injected_call = call;
    }
  }
  if (slow_read_end >= 0) {
    slow_reader.join();
    outcome.report = slow_report;
    ::close(slow_read_end);
  } else if (pty_master >= 0) {
    ::fcntl(pty_master, F_SETFL, O_NONBLOCK);
    outcome.report = drain(pty_master);
    ::close(pty_master);
  } else if (env.stdout_kind == Stdout::file) {
    outcome.report = read_file(report);
  }
  if (errors_master >= 0) {
    ::fcntl(errors_master, F_SETFL, O_NONBLOCK);
    outcome.errors = drain(errors_master);
    ::close(errors_master);
  }

  std::error_code error;
  fs::file_status status = fs::symlink_status(output, error);
  outcome.output_is_directory = fs::is_directory(status);
  if (fs::is_regular_file(status)) outcome.out = read_file(output);
  return outcome;
}

std::string cannot_run_here(const Env& env) {
  if (env.empty_dev && !private_mounts_allowed()) {
    return "needs root: a private mount namespace with an empty /dev, which this user may not "
           "make";
  }
  if (env.no_processes && !unprivileged_user_available()) {
    return "needs a user who is not root, which this runner, root, cannot become (the user "
           "nobody)";
  }
  if (!env.inject.empty() && test_support::find_on_path("strace").empty()) {
    return "needs strace, which is not on PATH, to make a system call fail";
  }
  if ((env.stdout_kind == Stdout::pty || env.stderr_kind == Stderr::pty) && !pty_available()) {
    return "needs a pseudo-terminal, which this system does not give";
  }
  return "";
}

}  // namespace e2e
