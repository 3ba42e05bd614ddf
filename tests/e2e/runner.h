// End-to-end cases as data. A row names the program, the input task file's
// bytes, the surroundings of the run and the expected outcome; the runner
// lays the files out in a fresh directory, runs the program there and
// compares every part of the outcome.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "task_files.h"

namespace e2e {

using test_support::Program;

// Sentinels for the string fields of a row.
inline const std::string kNoInput = "\x01<no input file>";
inline const std::string kAbsent = "\x01<output file absent>";
inline const std::string kUntouched = "\x01<output file untouched>";
inline const std::string kAnyOutput = "\x01<output file not checked>";

enum class InputKind {
  file,
  directory,
  fifo_chunks,    // a FIFO whose writer delivers the bytes in chunks of 1 to 600
  fifo_blocked,   // a FIFO that nobody opens for writing: the open blocks
  proc_self_mem,  // a link to /proc/self/mem, whose first page no read can reach
  // A FIFO whose writer, once the program has opened it, removes it and the
  // run directory, and then delivers the bytes.
  fifo_run_dir_removed,
  link_to_itself,       // a symbolic link that points to itself
  link_through_a_file,  // a symbolic link whose target goes through a regular file
};

// The regular file that a link_through_a_file input leads through.
inline const char* const kLinkedThrough = "plain";
enum class OutputKind {
  regular,
  directory,
  symlink_to_dev_full,
  unix_socket,
  symlink_into_missing_directory,
};
// slow_pipe: a non-blocking pipe of one page, nearly full, read slowly.
enum class Stdout { pipe, file, closed, pty, full_device, slow_pipe };
// Standard error: the runner's own, a pipe, a terminal of its own, the
// same handle as standard output (2>&1), or closed.
enum class Stderr { inherited, pipe, pty, as_stdout, closed };
// The open-file limit once the program has started: no handle above the
// standard ones, with room above them after a raise (soft 3, hard 64) or
// none (soft 3, hard 3); or no handle at all, and after a raise the
// standard ones alone (soft 0, hard 3), so that /dev/null cannot fill a
// closed one.
enum class OpenFiles { unlimited, exhausted_with_room, exhausted, none };

struct Env {
  InputKind input = InputKind::file;
  OutputKind output = OutputKind::regular;
  std::optional<std::string> existing_output;  // bytes of an output file that is there before
  Stdout stdout_kind = Stdout::pipe;
  int file_size = -1;  // RLIMIT_FSIZE in bytes, SIGXFSZ at its default; -1 for none
  OpenFiles open_files = OpenFiles::unlimited;
  int signal = 0;             // sent once the program blocks opening a fifo_blocked input
  int stack_kib = 0;          // RLIMIT_STACK in KiB, 0 for the default
  int address_space_kib = 0;  // RLIMIT_AS in KiB, 0 for the default
  int data_kib = 0;           // RLIMIT_DATA in KiB, 0 for the default
  Stderr stderr_kind = Stderr::inherited;
  std::vector<std::string> args;  // arguments after the program's name
  bool empty_dev = false;         // a private mount namespace whose /dev is empty
  // A system call made to fail, as strace's -e inject takes it
  // ("write:error=EIO:when=2"); the program runs under strace. The call
  // that failed must begin as `injected_call` says ("write(1, \"  0x").
  std::string inject;
  std::string injected_call;
  // When set, a write of the report failed: the report holds only its first
  // report_lines lines.
  int report_lines = 0;
  // Interrupt keys (SIGINT, SIGQUIT) ignored when the program starts (a
  // background job of a shell without job control, nohup). When the signal
  // of a fifo_blocked row is one of them, the bytes are delivered after it.
  std::vector<int> ignored_keys;
  bool faults_blocked = false;  // SIGSEGV, SIGBUS, SIGFPE, SIGILL blocked at start
  bool stdin_closed = false;    // standard input closed (else /dev/null)
  // The program makes a processor fault, which the fault net turns into its
  // run-time error.
  bool processor_fault = false;
  // The fault is told by the kernel's trap number (32-bit x86's overflow
  // and bound-range traps), which an emulator does not pass on.
  bool trap_number = false;
  // The fault is a trap instruction's (__builtin_trap's, the breakpoint's),
  // which SPARC's emulator does not deliver as a signal.
  bool trap_instruction = false;
  // No process or thread to spare (RLIMIT_NPROC 0) for a user who is not
  // root: the runner, when it is root, runs the program as the user nobody.
  bool no_processes = false;

  bool operator==(const Env&) const = default;
};

struct Row {
  std::string name;
  std::string input;  // the input task file's bytes, or kNoInput
  std::string out;    // the output task file's bytes afterwards, or a sentinel
  int status = 0;
  int calls = 0;  // call lines of the report when status is not 0
  Env env = {};
  // Standard error's bytes afterwards, checked unless standard error is the
  // runner's own.
  std::string errors;
};

struct Outcome {
  int status = -1;                 // exit status, or 128 + signal when killed
  std::string report;              // standard output's bytes
  std::string errors;              // standard error's bytes, unless it is the runner's own
  std::optional<std::string> out;  // nullopt when the output file is absent
  bool output_is_directory = false;
  bool timed_out = false;     // killed, with its process group, at kTimeLimit
  std::string injected_call;  // strace's line for the call it made fail
  // The program's /proc/PID/status and /proc/PID/maps as they were when it
  // blocked opening a fifo_blocked input, before the row's signal was sent
  // (empty when not read).
  std::string status_while_blocked;
  std::string maps_while_blocked;
  // Then too: the user stack pointer of the thread that waits in the open
  // (0 when not read), and what handles 0, 1 and 2 lead to ("" for a
  // closed one).
  std::uint64_t stack_pointer_while_blocked = 0;
  std::vector<std::string> standard_handles_while_blocked;
};

// How long a run may take before it is killed.
constexpr std::chrono::seconds kTimeLimit{120};

const char* input_name(Program program);
const char* output_name(Program program);

// Which programs the rows run, read from the command line (and the
// environment) before the tests start:
//   --programs DIR (or E2E_PROGRAMS=DIR): each program is DIR/NAME, or
//     DIR/NAME/NAME (a build tree); the tests' own programs and the plain
//     twins are taken from DIR/SUBDIR/NAME when DIR is a build tree that
//     holds them, and from this build otherwise;
//   --emulator "COMMAND ARGS" (or E2E_EMULATOR): every program starts as
//     COMMAND ARGS PROGRAM ..., as a foreign architecture's programs run
//     under a user-mode emulator.
// Takes these options out of argv; false, with a message, on a bad one.
bool take_options(int& argc, char** argv);
// The emulator's words, empty for none.
const std::vector<std::string>& emulator();
// The program that the rows run: this build's, or the one in --programs.
std::string program_path(Program program);
// The path of an executable of the tests' own (or a twin) built at `built`.
std::string helper_path(const char* built);

Outcome run(Program program, const Row& row);
// Why this system cannot give a run these surroundings ("needs root: ..."),
// or "" when it can; the rows it cannot are skipped with that reason.
std::string cannot_run_here(const Env& env);
// Why the emulator cannot give a run of the program at `path` these
// surroundings, or "" when it can (and when there is none); the rows it
// cannot are skipped with that reason.
std::string emulator_cannot_give(const Env& env, const char* path);
// Whether the program at `path` is a WebAssembly module, which runs under
// the emulator that the suite is given (run-wasi).
bool is_module(const char* path);
// Runs the row and checks every part of its outcome with GoogleTest.
void check(Program program, const Row& row);
// The same for an executable of the tests' own, run on the task file names
// of `program`.
Outcome run(const char* path, Program program, const Row& row);
void check(const char* path, Program program, const Row& row);
// Checks that the program's manual page lists every run-time error that the
// rows end with.
void check_manual(Program program, const std::vector<Row>& rows);

// Runs the row's input through the program and through `twin`, a build of it
// with the plain method, both in plain surroundings, and expects the same
// outcome: exit status, output file and the report's number of call lines.
void check_same_as_twin(Program program, const char* twin, const Row& row);
// The rows that run in plain surroundings (an input file, a regular output,
// a pipe for standard output and no limits), whose outcome depends on the
// input alone.
std::vector<Row> plain_rows(const std::vector<Row>& rows);

// Each row once under each of the limits that judges and sandboxes set (the
// address space or the data segment, with a small stack), its name ending
// in the limit's.
std::vector<Row> under_sandbox_limits(const std::vector<Row>& rows);

inline void PrintTo(const Row& row, std::ostream* os) {
  *os << row.name;
}

}  // namespace e2e

// Declares the end-to-end suite of one program over its table of rows. The
// suite's name is a class name and cannot stand in parentheses.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define E2E_SUITE(Suite, program, rows)                         \
  class Suite : public ::testing::TestWithParam<::e2e::Row> {}; \
  TEST_P(Suite, Run) {                                          \
    ::e2e::check((program), GetParam());                        \
  }                                                             \
  TEST(Suite##Manual, ListsEveryError) {                        \
    ::e2e::check_manual(program, rows);                         \
  }                                                             \
  INSTANTIATE_TEST_SUITE_P(                                     \
      Rows, Suite, ::testing::ValuesIn(rows),                   \
      [](const ::testing::TestParamInfo<::e2e::Row>& info) { return info.param.name; })

// Declares a suite that runs each plain row of a program through its twin
// too (see check_same_as_twin).
#define E2E_TWIN_SUITE(Suite, program, twin, rows)               \
  class Suite : public ::testing::TestWithParam<::e2e::Row> {};  \
  TEST_P(Suite, SameOutcome) {                                   \
    ::e2e::check_same_as_twin((program), (twin), GetParam());    \
  }                                                              \
  INSTANTIATE_TEST_SUITE_P(                                      \
      Rows, Suite, ::testing::ValuesIn(::e2e::plain_rows(rows)), \
      [](const ::testing::TestParamInfo<::e2e::Row>& info) { return info.param.name; })

// Declares the suite of an executable of the tests' own, run on the task
// file names of `program`.
#define E2E_OWN_SUITE(Suite, path, program, rows)               \
  class Suite : public ::testing::TestWithParam<::e2e::Row> {}; \
  TEST_P(Suite, Run) {                                          \
    ::e2e::check((path), (program), GetParam());                \
  }                                                             \
  INSTANTIATE_TEST_SUITE_P(                                     \
      Rows, Suite, ::testing::ValuesIn(rows),                   \
      [](const ::testing::TestParamInfo<::e2e::Row>& info) { return info.param.name; })
// NOLINTEND(bugprone-macro-parentheses)
