// The Windows side of the end-to-end runner: each row's program runs as a
// process of its own in a fresh directory, with its standard output a pipe,
// a disk file or no handle at all. FIFOs, devices in a file's place, limits,
// signals and terminals are POSIX surroundings; their rows are skipped here.
// Symbolic links are made where the system lets this process make them.
#include <windows.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "child.h"
#include "files.h"
#include "runner.h"

namespace e2e {

namespace fs = std::filesystem;

namespace {

using test_support::read_file;
using test_support::write_file;

// True while `path`, in a directory that exists, names something, if only
// a link that leads nowhere (one through a file is "path not found").
bool named(const fs::path& path) {
  if (::GetFileAttributesA(path.string().c_str()) != INVALID_FILE_ATTRIBUTES) return true;
  return ::GetLastError() != ERROR_FILE_NOT_FOUND;
}

// Waits up to 10 s for `done`, and tells whether it came.
template <class Done>
bool wait_for(Done done) {
  for (int wait = 0; wait < 200 && !done(); ++wait)
    ::Sleep(50);
  return done();
}

// Starts the host's `program` from its /bin with `arguments`, in `dir`. Only
// wine has a host, whose programs it runs when asked for their file under
// Z:, the host's root. It gives no handle to wait on, so a caller looks for
// the program's effect instead.
bool start_host(const std::string& program, const std::string& arguments, const fs::path& dir) {
  const fs::path path = fs::path("Z:\\bin") / program;
  if (::GetFileAttributesA(path.string().c_str()) == INVALID_FILE_ATTRIBUTES) return false;
  std::string command_line = program + " " + arguments;
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!::CreateProcessA(path.string().c_str(), command_line.data(), nullptr, nullptr, FALSE, 0,
                        nullptr, dir.string().c_str(), &startup, &process)) {
    return false;
  }
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  return true;
}

// Whether the links are the host's, made by its ln.
bool host_links = false;

// Makes `name` in `dir` a symbolic link to `target`, a relative name with
// '/' between its parts. Windows makes links for a process with the right to.
// Wine makes none itself, but the host's ln does, and the programs under wine
// meet its links as a user's.
bool make_link(const fs::path& dir, const std::string& target, const std::string& name) {
  std::error_code error;
  fs::create_symlink(fs::path(target).make_preferred(), dir / name, error);
  if (!error) return true;
  if (!start_host("ln", "-s " + test_support::quoted(target) + " " + test_support::quoted(name),
                  dir))
    return false;
  host_links = true;
  return wait_for([&] { return named(dir / name); });
}

// Removes a link that make_link made, when it goes. Wine can remove none of
// the host's links (it takes a link to a file for the file), and the removal
// of a directory that still holds one never ends there, so the host's rm
// removes them.
class Link {
 public:
  Link(fs::path dir, std::string name) : dir_(std::move(dir)), name_(std::move(name)) {}
  ~Link() {
    if (name_.empty()) return;
    if (host_links) {
      if (start_host("rm", "-f " + test_support::quoted(name_), dir_)) {
        wait_for([&] { return !named(dir_ / name_); });
      }
      return;
    }
    std::error_code error;
    fs::remove(dir_ / name_, error);
  }
  Link(const Link&) = delete;
  Link& operator=(const Link&) = delete;

 private:
  fs::path dir_;
  std::string name_;
};

// Whether this process can make symbolic links, tried once.
bool links_here() {
  static const bool can = [] {
    test_support::TempDir dir("task-e2e-link");
    write_file(dir.path() / "target", "linked");
    if (!make_link(dir.path(), "target", "link")) return false;
    Link link(dir.path(), "link");
    return read_file(dir.path() / "link") == "linked";
  }();
  return can;
}

}  // namespace

std::string cannot_run_here(const Env& env) {
  // Only what a Windows user meets too: an input file or a directory in its
  // place, an output file (there before or not) or a directory, standard
  // output a pipe, a disk file or none, standard error a pipe or the same
  // handle, and arguments.
  Env here;
  if (env.input == InputKind::directory) here.input = env.input;
  // A name that leads nowhere, where links can be made.
  if ((env.input == InputKind::link_to_itself || env.input == InputKind::link_through_a_file) &&
      links_here()) {
    here.input = env.input;
  }
  if (env.output == OutputKind::directory) here.output = env.output;
  here.existing_output = env.existing_output;
  if (env.stdout_kind == Stdout::file || env.stdout_kind == Stdout::closed) {
    here.stdout_kind = env.stdout_kind;
  }
  if (env.stderr_kind == Stderr::pipe || env.stderr_kind == Stderr::as_stdout) {
    here.stderr_kind = env.stderr_kind;
  }
  here.args = env.args;
  if (here == env) return "";
  if (here.input != env.input &&
      (env.input == InputKind::link_to_itself || env.input == InputKind::link_through_a_file)) {
    return "needs symbolic links, which this process cannot make";
  }
  return "needs surroundings that Windows does not give (a FIFO, a device, a limit, a signal or "
         "a terminal)";
}

Outcome run(const char* path, Program program, const Row& row) {
  const Env& env = row.env;
  test_support::TempDir dir("task-e2e");
  const fs::path run_dir = dir.path() / "run";
  fs::create_directory(run_dir);
  const fs::path input = run_dir / input_name(program);
  const fs::path output = run_dir / output_name(program);
  const fs::path report = dir.path() / "stdout";

  // Declared after the directory, so that it goes first.
  std::optional<Link> link;
  if (row.input != kNoInput) {
    if (env.input == InputKind::directory) {
      fs::create_directory(input);
    } else if (env.input == InputKind::link_to_itself) {
      if (make_link(run_dir, input_name(program), input_name(program))) {
        link.emplace(run_dir, input_name(program));
      }
    } else if (env.input == InputKind::link_through_a_file) {
      write_file(run_dir / kLinkedThrough, row.input);
      if (make_link(run_dir, std::string(kLinkedThrough) + "/" + input_name(program),
                    input_name(program))) {
        link.emplace(run_dir, input_name(program));
      }
    } else {
      write_file(input, row.input);
    }
  }
  if (env.output == OutputKind::directory) {
    fs::create_directory(output);
  } else if (env.existing_output) {
    write_file(output, *env.existing_output);
  }

  test_support::Options options;
  options.argv = {path};
  options.argv.insert(options.argv.end(), env.args.begin(), env.args.end());
  options.dir = run_dir;
  options.in = test_support::Handle::null();
  HANDLE report_file = nullptr;
  switch (env.stdout_kind) {
    case Stdout::pipe:
      options.out = test_support::Handle::pipe();
      break;
    case Stdout::file:
      report_file = ::CreateFileA(report.string().c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                  CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
      if (report_file == INVALID_HANDLE_VALUE) return {};
      options.out = test_support::Handle::of(static_cast<void*>(report_file));
      break;
    default:
      // No handle: standard output closed.
      options.out = test_support::Handle::closed();
      break;
  }
  options.err = env.stderr_kind == Stderr::pipe        ? test_support::Handle::pipe()
                : env.stderr_kind == Stderr::as_stdout ? test_support::Handle::same_as_stdout()
                                                       : test_support::Handle::null();
  test_support::Child child(options);
  if (report_file != nullptr) ::CloseHandle(report_file);
  if (!child.started()) return {};
  const test_support::Result result = child.wait(kTimeLimit);

  Outcome outcome;
  outcome.status = result.status;
  outcome.timed_out = result.timed_out;
  outcome.report = result.out;
  outcome.errors = result.err;
  if (env.stdout_kind == Stdout::file) outcome.report = read_file(report);

  std::error_code error;
  fs::file_status status_of_output = fs::symlink_status(output, error);
  outcome.output_is_directory = fs::is_directory(status_of_output);
  if (fs::is_regular_file(status_of_output)) outcome.out = read_file(output);
  return outcome;
}

}  // namespace e2e
