// What every program tells besides its task: --help and --version, and the
// line that a stop adds when standard error is a terminal. The same rows
// for each program, built from a few inputs of its own.
#include <csignal>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runner.h"
#include "samples.h"

namespace {

using e2e::Env;
using e2e::InputKind;
using e2e::kAbsent;
using e2e::kAnyOutput;
using e2e::kNoInput;
using e2e::kUntouched;
using e2e::OutputKind;
using e2e::Program;
using e2e::Row;
using e2e::Stderr;
using e2e::Stdout;

struct Profile {
  Program program;
  std::string name;
  std::string ok_input;
  std::string ok_output;
  // A stop that is no file error: its input, number, call lines and output.
  std::string stop_input;
  int stop_number;
  int stop_calls;
  std::string stop_output;
  int device_calls;    // calls active at the first write-out to a device
  bool reads_numbers;  // so that a malformed number stops it with 106
};

using test_support::kOldAnswer;

std::vector<Row> stop_rows(const Profile& p) {
  const std::string input = e2e::input_name(p.program);
  const std::string output = e2e::output_name(p.program);
  const std::string head = p.name + ": run-time error ";
  const Env terminal = {.stderr_kind = Stderr::pty};
  std::vector<Row> rows = {
      {"missing_input_on_a_terminal",
       kNoInput,
       kUntouched,
       2,
       1,
       {.existing_output = kOldAnswer, .stderr_kind = Stderr::pty},
       head + "2: file not found: " + input + "\n"},
      // Scripts and graders see exactly the report: nothing on a pipe, and
      // nothing after the report when standard error shares its handle.
      {"missing_input_stderr_a_pipe", kNoInput, kUntouched, 2, 1, {.stderr_kind = Stderr::pipe}},
      {"missing_input_stderr_with_stdout",
       kNoInput,
       kUntouched,
       2,
       1,
       {.stderr_kind = Stderr::as_stdout}},
      {"output_is_a_directory_on_a_terminal",
       p.ok_input,
       kUntouched,
       5,
       1,
       {.output = OutputKind::directory, .stderr_kind = Stderr::pty},
       head + "5: access denied: " + output + "\n"},
      {"output_on_a_full_device_on_a_terminal",
       p.ok_input,
       kAnyOutput,
       101,
       p.device_calls,
       {.output = OutputKind::symlink_to_dev_full, .stderr_kind = Stderr::pty},
       head + "101: write failed: " + output + "\n"},
      {"stop_without_a_file_on_a_terminal", p.stop_input, p.stop_output, p.stop_number,
       p.stop_calls, terminal, head + std::to_string(p.stop_number) + ": value out of range\n"},
      {"interrupt_on_a_terminal",
       p.ok_input,
       kAbsent,
       217,
       1,
       {.input = InputKind::fifo_blocked, .signal = SIGINT, .stderr_kind = Stderr::pty},
       head + "217: interrupted\n"},
      // Both standard handles on terminals: the report keeps its console
      // length, the line goes to standard error alone.
      {"stdout_and_stderr_terminals",
       kNoInput,
       kUntouched,
       2,
       1,
       {.stdout_kind = Stdout::pty, .stderr_kind = Stderr::pty},
       head + "2: file not found: " + input + "\n"},
      // Both on one terminal: the line comes after the whole report.
      {"stdout_and_stderr_one_terminal",
       p.stop_input,
       p.stop_output,
       p.stop_number,
       p.stop_calls,
       {.stdout_kind = Stdout::pty, .stderr_kind = Stderr::as_stdout},
       head + std::to_string(p.stop_number) + ": value out of range\n"},
      {"normal_run_on_a_terminal", p.ok_input, p.ok_output, 0, 0, terminal},
      // Arguments other than --help or --version alone are ignored.
      {"other_arguments_ignored",
       p.ok_input,
       p.ok_output,
       0,
       0,
       {.stderr_kind = Stderr::pipe, .args = {"-h"}}},
      {"help_among_other_arguments_ignored",
       p.ok_input,
       p.ok_output,
       0,
       0,
       {.stderr_kind = Stderr::pipe, .args = {"--help", "--version"}}},
  };
  if (p.reads_numbers) {
    rows.push_back({"invalid_number_on_a_terminal", "x\r\n", kAbsent, 106, 1, terminal,
                    head + "106: invalid number: " + input + "\n"});
  }
  return rows;
}

const Profile kProfiles[] = {
    {Program::partcount, "partcount", test_support::kPartcountSmall,
     test_support::kPartcountSmallAnswer, "32768 1\r\n", 201, 1, kAbsent, 1, true},
    {Program::spreadcut, "spreadcut", test_support::kSpreadcutStar,
     test_support::kSpreadcutStarAnswer, test_support::kSpreadcutNOutOfRange, 201, 1, "", 1, true},
    {Program::treeorder, "treeorder", test_support::kTreeorderSix,
     test_support::kTreeorderSixAnswer, test_support::kTreeorderMissing, 201, 2, "", 2, false},
};

E2E_SUITE(PartcountAbout, Program::partcount, stop_rows(kProfiles[0]));
E2E_SUITE(SpreadcutAbout, Program::spreadcut, stop_rows(kProfiles[1]));
E2E_SUITE(TreeorderAbout, Program::treeorder, stop_rows(kProfiles[2]));

// --help and --version alone answer on standard output, end with status 0
// and touch no file: an output file there keeps its bytes, and none is made.
TEST(HelpAndVersion, AnswerAndTouchNoFile) {
  for (const Profile& p : kProfiles) {
    SCOPED_TRACE(p.name);
    const std::string input = e2e::input_name(p.program);
    const std::string output = e2e::output_name(p.program);
    for (const Env& env :
         {Env{.stderr_kind = Stderr::pipe, .args = {"--help"}},
          Env{.existing_output = kOldAnswer, .stderr_kind = Stderr::pipe, .args = {"--help"}}}) {
      e2e::Outcome help = e2e::run(p.program, {"help", p.ok_input, "", 0, 0, env});
      EXPECT_EQ(help.status, 0);
      EXPECT_EQ(help.errors, "");
      EXPECT_EQ(help.out, env.existing_output);
      EXPECT_EQ(help.report.rfind("usage: " + p.name + "\n\n", 0), 0u) << help.report;
#ifdef _WIN32
      // Where the programs come in a ZIP with their manual as text.
      const std::vector<std::string> parts = {input, output, "--version", "/?",
                                              "manual\\" + p.name + ".txt\n"};
#else
      const std::vector<std::string> parts = {input, output, "--version", "man " + p.name + "\n"};
#endif
      for (const std::string& part : parts) {
        EXPECT_NE(help.report.find(part), std::string::npos) << part;
      }
      EXPECT_EQ(help.report.find('\r'), std::string::npos) << "lines end in a bare LF";
    }

    e2e::Outcome version = e2e::run(
        p.program,
        {"version", kNoInput, "", 0, 0, {.stderr_kind = Stderr::pipe, .args = {"--version"}}});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.report, p.name + " " TASK_PROJECT_VERSION "\n");
    EXPECT_EQ(version.errors, "");
    EXPECT_FALSE(version.out.has_value());
  }
}

// "/?" alone asks a Windows program for help, as --help does; elsewhere it
// is an argument like any other, and ignored.
TEST(HelpAndVersion, SlashQuestionMarkAlone) {
  for (const Profile& p : kProfiles) {
    SCOPED_TRACE(p.name);
    e2e::Outcome slash = e2e::run(
        p.program, {"slash", p.ok_input, "", 0, 0, {.stderr_kind = Stderr::pipe, .args = {"/?"}}});
    EXPECT_EQ(slash.status, 0);
    EXPECT_EQ(slash.errors, "");
#ifdef _WIN32
    e2e::Outcome help =
        e2e::run(p.program,
                 {"help", p.ok_input, "", 0, 0, {.stderr_kind = Stderr::pipe, .args = {"--help"}}});
    EXPECT_EQ(slash.report, help.report);
    EXPECT_FALSE(slash.out.has_value());
#else
    EXPECT_EQ(slash.report, "");
    EXPECT_EQ(slash.out, p.ok_output);
#endif
  }
}

// An answer that cannot be written is no success.
TEST(HelpAndVersion, UnwrittenAnswerIsStatusOne) {
  for (const Profile& p : kProfiles) {
    for (const char* option : {"--help", "--version"}) {
      SCOPED_TRACE(p.name + " " + option);
      e2e::Outcome outcome = e2e::run(
          p.program,
          {"full", kNoInput, "", 0, 0, {.stdout_kind = Stdout::full_device, .args = {option}}});
      EXPECT_EQ(outcome.status, 1);
      EXPECT_FALSE(outcome.out.has_value());
    }
  }
}

}  // namespace
