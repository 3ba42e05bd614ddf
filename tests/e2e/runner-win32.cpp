// The Windows side of the end-to-end runner: each row's program runs as a
// process of its own in a fresh directory, with its standard output a pipe,
// a disk file or no handle at all. FIFOs, devices in a file's place, limits,
// signals and terminals are POSIX surroundings; their rows are skipped here.
#include <windows.h>

#include <filesystem>
#include <string>

#include "child.h"
#include "files.h"
#include "runner.h"

namespace e2e {

namespace fs = std::filesystem;

namespace {

using test_files::read_file;
using test_files::write_file;

}  // namespace

std::string cannot_run_here(const Env& env) {
  // Only what a Windows user meets too: an input file or a directory in its
  // place, an output file (there before or not) or a directory, standard
  // output a pipe, a disk file or none, standard error a pipe or the same
  // handle, and arguments.
  Env here;
  if (env.input == InputKind::directory) here.input = env.input;
  if (env.output == OutputKind::directory) here.output = env.output;
  here.existing_output = env.existing_output;
  if (env.stdout_kind == Stdout::file || env.stdout_kind == Stdout::closed) {
    here.stdout_kind = env.stdout_kind;
  }
  if (env.stderr_kind == Stderr::pipe || env.stderr_kind == Stderr::as_stdout) {
    here.stderr_kind = env.stderr_kind;
  }
  here.args = env.args;
  return here == env ? ""
                     : "needs surroundings that Windows does not give (a FIFO, a device, a limit, "
                       "a signal or a terminal)";
}

Outcome run(const char* path, Program program, const Row& row) {
  const Env& env = row.env;
  test_files::TempDir dir("task-e2e");
  const fs::path run_dir = dir.path() / "run";
  fs::create_directory(run_dir);
  const fs::path input = run_dir / input_name(program);
  const fs::path output = run_dir / output_name(program);
  const fs::path report = dir.path() / "stdout";

  if (row.input != kNoInput) {
    if (env.input == InputKind::directory) {
      fs::create_directory(input);
    } else {
      write_file(input, row.input);
    }
  }
  if (env.output == OutputKind::directory) {
    fs::create_directory(output);
  } else if (env.existing_output) {
    write_file(output, *env.existing_output);
  }

  test_child::Options options;
  options.argv = {path};
  options.argv.insert(options.argv.end(), env.args.begin(), env.args.end());
  options.dir = run_dir;
  options.in = test_child::Handle::null();
  HANDLE report_file = nullptr;
  switch (env.stdout_kind) {
    case Stdout::pipe:
      options.out = test_child::Handle::pipe();
      break;
    case Stdout::file:
      report_file = ::CreateFileA(report.string().c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                  CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
      if (report_file == INVALID_HANDLE_VALUE) return {};
      options.out = test_child::Handle::of(static_cast<void*>(report_file));
      break;
    default:
      // No handle: standard output closed.
      options.out = test_child::Handle::closed();
      break;
  }
  options.err = env.stderr_kind == Stderr::pipe        ? test_child::Handle::pipe()
                : env.stderr_kind == Stderr::as_stdout ? test_child::Handle::same_as_stdout()
                                                       : test_child::Handle::null();
  test_child::Child child(options);
  if (report_file != nullptr) ::CloseHandle(report_file);
  if (!child.started()) return {};
  const test_child::Result result = child.wait(kTimeLimit);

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
