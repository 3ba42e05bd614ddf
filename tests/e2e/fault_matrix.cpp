// The fault matrix: the same surroundings for every program, one table of
// rows built from a few inputs of each program. Each row puts one fault in
// the run's way (a missing or odd file, a full device, a limit, a closed or
// terminal standard output, a FIFO, an interrupt) and gives the outcome.
#include <algorithm>
#include <csignal>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runner.h"
#include "samples.h"

// Windows has no quit signal; the rows that send it run on POSIX only.
#ifndef SIGQUIT
#define SIGQUIT 3
#endif

namespace {

using e2e::Env;
using e2e::InputKind;
using e2e::kAbsent;
using e2e::kAnyOutput;
using e2e::kNoInput;
using e2e::kUntouched;
using e2e::OpenFiles;
using e2e::OutputKind;
using e2e::Row;
using e2e::Stderr;
using e2e::Stdout;

// The inputs of one program that the matrix runs.
struct Profile {
  std::string ok_input;  // a run that ends normally...
  std::string ok_output;
  std::string deep_input;  // ...and one that stops with more than 9 calls active
  int deep_status;
  int deep_calls;  // call lines when standard output is no terminal (9 on one)
  std::string deep_output;
  int device_calls;  // calls active at the first write-out to a device
};

using test_support::kOldAnswer;

// An address space (in KiB) in which every program runs but the runtime's
// stack, 8 MiB and its guard at the least, does not fit.
constexpr int kNoRoomForTheStack = 8 << 10;

std::vector<Row> matrix(const Profile& p) {
  const std::string& ok = p.ok_input;
  const std::string& deep = p.deep_input;
  return {
      // Files that are missing or not what they should be.
      {"missing_input", kNoInput, kUntouched, 2, 1, {.existing_output = kOldAnswer}},
      {"input_is_a_directory",
       ok,
       kUntouched,
       5,
       1,
       {.input = InputKind::directory, .existing_output = kOldAnswer}},
      {"output_is_a_directory", ok, kUntouched, 5, 1, {.output = OutputKind::directory}},
      // Names whose shape leads nowhere: path not found.
      {"input_links_to_itself",
       ok,
       kUntouched,
       3,
       1,
       {.input = InputKind::link_to_itself, .existing_output = kOldAnswer}},
      {"input_linked_through_a_file",
       ok,
       kUntouched,
       3,
       1,
       {.input = InputKind::link_through_a_file, .existing_output = kOldAnswer}},
      {"output_is_a_socket", ok, kUntouched, 152, 1, {.output = OutputKind::unix_socket}},
      // A directory on the way to the output file that does not exist.
      {"output_linked_into_a_missing_directory",
       ok,
       kUntouched,
       3,
       1,
       {.output = OutputKind::symlink_into_missing_directory}},
      {"run_directory_removed_while_reading",
       ok,
       kAbsent,
       3,
       1,
       {.input = InputKind::fifo_run_dir_removed}},
      {"output_on_a_full_device",
       ok,
       kAnyOutput,
       101,
       p.device_calls,
       {.output = OutputKind::symlink_to_dev_full}},
      // Limits of the process.
      {"file_size_limit_zero", ok, "", 101, 1, {.file_size = 0}},
      // The system takes two bytes of the write-out at close: a short write
      // is a failed one, and the file keeps what was taken.
      {"file_size_limit_two_bytes", ok, p.ok_output.substr(0, 2), 101, 1, {.file_size = 2}},
      {"open_files_exhausted_raise_finds_room",
       ok,
       p.ok_output,
       0,
       0,
       {.open_files = OpenFiles::exhausted_with_room}},
      {"open_files_exhausted_no_room",
       ok,
       kUntouched,
       4,
       1,
       {.existing_output = kOldAnswer, .open_files = OpenFiles::exhausted}},
      // A closed standard handle that /dev/null could not fill is the only
      // one free after the raise: the input file gets it, and with no handle
      // above 2 to move to, too many files are open.
      {"stdout_closed_no_handle_above_the_standard_ones",
       ok,
       kUntouched,
       4,
       0,
       {.existing_output = kOldAnswer,
        .stdout_kind = Stdout::closed,
        .open_files = OpenFiles::none}},
      {"stdin_closed_no_handle_above_the_standard_ones",
       ok,
       kUntouched,
       4,
       1,
       {.existing_output = kOldAnswer, .open_files = OpenFiles::none, .stdin_closed = true}},
      // Standard error's number is the standard files' too: the input file
      // that gets it must move above it, and cannot.
      {"stderr_closed_no_handle_above_the_standard_ones",
       ok,
       kUntouched,
       4,
       1,
       {.existing_output = kOldAnswer,
        .open_files = OpenFiles::none,
        .stderr_kind = Stderr::closed}},
      // Standard output: closed, a disk file, a terminal.
      {"stdout_closed_normal_run", ok, p.ok_output, 0, 0, {.stdout_kind = Stdout::closed}},
      {"stdout_closed_report_lands_nowhere",
       deep,
       p.deep_output,
       p.deep_status,
       0,
       {.stdout_kind = Stdout::closed}},
      {"stdout_a_disk_file",
       deep,
       p.deep_output,
       p.deep_status,
       p.deep_calls,
       {.stdout_kind = Stdout::file}},
      {"stdout_a_terminal",
       deep,
       p.deep_output,
       p.deep_status,
       std::min(p.deep_calls, 9),
       {.stdout_kind = Stdout::pty}},
      // The input from a FIFO: in chunks, or never opened by a writer.
      {"input_from_a_fifo_in_chunks", ok, p.ok_output, 0, 0, {.input = InputKind::fifo_chunks}},
      {"failing_input_from_a_fifo_in_chunks",
       deep,
       p.deep_output,
       p.deep_status,
       p.deep_calls,
       {.input = InputKind::fifo_chunks}},
      {"interrupt_while_opening_a_fifo",
       ok,
       kAbsent,
       217,
       1,
       {.input = InputKind::fifo_blocked, .signal = SIGINT}},
      {"quit_while_opening_a_fifo",
       ok,
       kAbsent,
       217,
       1,
       {.input = InputKind::fifo_blocked, .signal = SIGQUIT}},
      // A key that was ignored when the program started stays ignored; the
      // other key still stops it.
      {"ignored_interrupt_while_opening_a_fifo",
       ok,
       p.ok_output,
       0,
       0,
       {.input = InputKind::fifo_blocked, .signal = SIGINT, .ignored_keys = {SIGINT}}},
      {"ignored_quit_while_opening_a_fifo",
       ok,
       p.ok_output,
       0,
       0,
       {.input = InputKind::fifo_blocked, .signal = SIGQUIT, .ignored_keys = {SIGQUIT}}},
      {"quit_with_the_interrupt_ignored",
       ok,
       kAbsent,
       217,
       1,
       {.input = InputKind::fifo_blocked, .signal = SIGQUIT, .ignored_keys = {SIGINT}}},
      {"interrupt_with_quit_ignored",
       ok,
       kAbsent,
       217,
       1,
       {.input = InputKind::fifo_blocked, .signal = SIGINT, .ignored_keys = {SIGQUIT}}},
      // Standard output closed where /dev/null cannot fill its place: the
      // output file gets a handle of its own and the report goes nowhere.
      {"stdout_closed_and_no_dev_null",
       deep,
       p.deep_output,
       p.deep_status,
       0,
       {.stdout_kind = Stdout::closed, .empty_dev = true}},
      // All three closed and none fillable: each task file moves above
      // them and leaves its low handle free, so the output file never sits
      // on handle 1 and the report goes nowhere.
      {"standard_handles_closed_and_no_dev_null",
       deep,
       p.deep_output,
       p.deep_status,
       0,
       {.stdout_kind = Stdout::closed,
        .stderr_kind = Stderr::closed,
        .empty_dev = true,
        .stdin_closed = true}},
      // The report's own writes: it waits for room in a non-blocking pipe,
      // goes on after a write that would block or was interrupted, and
      // after a write that failed sends nothing more.
      {"report_to_a_slow_nonblocking_pipe",
       deep,
       p.deep_output,
       p.deep_status,
       p.deep_calls,
       {.stdout_kind = Stdout::slow_pipe}},
      {"report_write_would_block",
       deep,
       p.deep_output,
       p.deep_status,
       p.deep_calls,
       {.inject = "write:error=EAGAIN:when=2", .injected_call = "write(1, \"  0x"}},
      {"report_write_interrupted",
       deep,
       p.deep_output,
       p.deep_status,
       p.deep_calls,
       {.inject = "write:error=EINTR:when=2", .injected_call = "write(1, \"  0x"}},
      {"report_write_fails",
       deep,
       p.deep_output,
       p.deep_status,
       0,
       {.inject = "write:error=EIO:when=2", .injected_call = "write(1, \"  0x", .report_lines = 1}},
      // The runtime's own stack cannot be reserved (its smallest size and
      // its guard do not fit in the address space): the body runs on the
      // process's stack, and the interrupt keys still reach it.
      {"stack_reservation_fails", ok, p.ok_output, 0, 0, {.address_space_kib = kNoRoomForTheStack}},
      {"interrupt_with_the_stack_reservation_failed",
       ok,
       kAbsent,
       217,
       1,
       {.input = InputKind::fifo_blocked,
        .signal = SIGINT,
        .address_space_kib = kNoRoomForTheStack}},
  };
}

// -1 -1 stops 32768 calls deep; the report shows the innermost 257.
const Profile kPartcount = {
    "\t 7\r\n\r\n  3\r\n",
    test_support::kPartcountSmallAnswer,
    test_support::kPartcountDeep,
    201,
    257,
    "",
    1,
};
E2E_SUITE(PartcountFaults, e2e::Program::partcount, matrix(kPartcount));

#ifdef SPREADCUT_PATH
// Ten levels of two front nodes (N is 52): run-time error 216 with BIG,
// eleven COUNTs and the main body active.
const Profile kSpreadcut = {
    test_support::kSpreadcutStar,
    test_support::kSpreadcutStarAnswer,
    test_support::spreadcut_ladder(10),
    216,
    13,
    "",
    1,
};
E2E_SUITE(SpreadcutFaults, e2e::Program::spreadcut, matrix(kSpreadcut));
#endif

#ifdef TREEORDER_PATH
// Within its domain every call of GEN finds its character, so the only stop
// is in the first call (GEN and the main body active): a second line whose
// last character is not in the first. Its character was written to the
// output's buffer, never to the file. On a device every character is written
// out at once, so a full one stops inside the first GEN as well.
const Profile kTreeorder = {
    test_support::kTreeorderSix,
    test_support::kTreeorderSixAnswer,
    test_support::kTreeorderMissing,
    201,
    2,
    "",
    2,
};
E2E_SUITE(TreeorderFaults, e2e::Program::treeorder, matrix(kTreeorder));
#endif

// The report's addresses are places in the program's image, counted from
// its start, so a failing run gives the same report byte for byte however
// address-space randomisation places the image.
TEST(ReportAddresses, SameOnEveryRunOfOneBuild) {
  std::ifstream setting("/proc/sys/kernel/randomize_va_space");
  int randomisation = 0;
  setting >> randomisation;
  if (randomisation == 0) GTEST_SKIP() << "address-space randomisation is off";
  // A module's places are its functions' identifiers, which hold on every
  // run as well: the rows run for it.
  if (!e2e::emulator().empty() &&
      !e2e::is_module(e2e::program_path(e2e::Program::partcount).c_str())) {
    GTEST_SKIP() << "under emulation: the emulator places the program's image at one address on "
                    "every run";
  }
  struct Failing {
    e2e::Program program;
    const Profile& profile;
  };
  std::vector<Failing> programs = {{e2e::Program::partcount, kPartcount}};
#ifdef SPREADCUT_PATH
  programs.push_back({e2e::Program::spreadcut, kSpreadcut});
#endif
#ifdef TREEORDER_PATH
  programs.push_back({e2e::Program::treeorder, kTreeorder});
#endif
  for (const Failing& failing : programs) {
    const Row row = {"deep", failing.profile.deep_input, kAnyOutput, failing.profile.deep_status};
    e2e::Outcome first = e2e::run(failing.program, row);
    e2e::Outcome second = e2e::run(failing.program, row);
    EXPECT_EQ(first.status, failing.profile.deep_status);
    EXPECT_NE(first.report, "");
    EXPECT_EQ(first.report, second.report) << e2e::input_name(failing.program);
  }
}

}  // namespace
