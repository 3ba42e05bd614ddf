// The stop road and what a program tells besides its task, run through the
// system held in memory on every host: the report's rules, the line that a
// stop adds on a terminal, the exit status, --help and --version.
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "about.h"
#include "calls.h"
#include "errors.h"
#include "faults.h"
#include "memory_system.h"
#include "os.h"
#include "stop.h"
#include "text_file.h"

namespace {

using test_support::Failure;
using test_support::MemorySystem;
using test_support::Request;

// A code location at `offset` from the image's load address, which the
// report shows as that offset.
const void* at(std::uint32_t offset) {
  return reinterpret_cast<const void*>(  // NOLINT(performance-no-int-to-ptr)
      task::os::image_base() + offset);
}

// A chain of active calls, innermost first; a return location of 0 stands
// for a call that has none.
class Chain {
 public:
  explicit Chain(const std::vector<std::uint32_t>& returns) : calls_(returns.size()) {
    for (std::size_t i = calls_.size(); i-- > 0;) {
      calls_[i].return_location = returns[i] == 0 ? nullptr : at(returns[i]);
      calls_[i].caller = i + 1 < calls_.size() ? &calls_[i + 1] : nullptr;
    }
    task::innermost_call = calls_.empty() ? nullptr : &calls_[0];
  }
  ~Chain() { task::innermost_call = nullptr; }
  Chain(const Chain&) = delete;
  Chain& operator=(const Chain&) = delete;

 private:
  std::vector<task::Call> calls_;
};

// The calls 0x100, 0x101, ... of a chain `count` long.
std::vector<std::uint32_t> calls_from_0x100(std::uint32_t count) {
  std::vector<std::uint32_t> returns;
  for (std::uint32_t i = 0; i < count; ++i)
    returns.push_back(0x100 + i);
  return returns;
}

// The report's call lines for those calls, `first` to `last`.
std::string call_lines(std::uint32_t first, std::uint32_t last) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string lines;
  for (std::uint32_t i = first; i <= last; ++i) {
    std::string hex = "00000000";
    for (int digit = 7, value = static_cast<int>(0x100 + i); digit >= 0; --digit, value >>= 4)
      hex[static_cast<std::size_t>(digit)] = kDigits[value & 0xF];
    lines += "  0x" + hex + "\r\n";
  }
  return lines;
}

class StopRoad : public ::testing::Test {
 protected:
  void SetUp() override {
    task::open_standard_files();
    task::set_program_name("partcount");
  }
  void TearDown() override {
    task::INOUTRES = 0;
    task::set_program_name("program");
  }
  // The exit status of a stop with `number` at 0x1234, of a file error on
  // `file` when it is given. The exit path closes the standard files, which
  // the next stop finds open again, as at start-up.
  std::optional<int> stop(std::uint16_t number, const char* file = nullptr) {
    task::STDOUT.mode = task::FileMode::writing;
    task::STDERR.mode = task::FileMode::writing;
    return MemorySystem::exit_of([&] { task::run_error(number, at(0x1234), file); });
  }
  MemorySystem system_;
};

// One report: the calls active at the stop, whether standard output is a
// console, the report's write that fails (0 for none), and standard
// output's bytes afterwards.
struct ReportCase {
  std::string name;
  std::vector<std::uint32_t> calls;
  bool console;
  int failing_write;
  std::string report;
};

void PrintTo(const ReportCase& c, std::ostream* os) {
  *os << c.name;
}

const std::string kHead = "Runtime error 201 at 0x00001234\r\n  0x00001234\r\n";

const std::vector<ReportCase> kReportCases = {
    {"two_calls", {0x5A, 0xBEEF01}, false, 0, kHead + "  0x0000005A\r\n  0x00BEEF01\r\n\r\n"},
    {"no_call_active", {}, false, 0, kHead + "\r\n"},
    // A call with no return location is counted and gets no line.
    {"call_without_return_location",
     {0x10, 0, 0x30},
     false,
     0,
     kHead + "  0x00000010\r\n  0x00000030\r\n\r\n"},
    {"console_takes_nine_calls", calls_from_0x100(12), true, 0, kHead + call_lines(0, 8) + "\r\n"},
    {"console_counts_a_call_without_line",
     {0x100, 0, 0x102, 0x103, 0x104, 0x105, 0x106, 0x107, 0x108, 0x109},
     true,
     0,
     kHead + "  0x00000100\r\n" + call_lines(2, 8) + "\r\n"},
    {"other_output_takes_257_calls", calls_from_0x100(300), false, 0,
     kHead + call_lines(0, 256) + "\r\n"},
    {"every_call_of_a_shorter_chain", calls_from_0x100(257), false, 0,
     kHead + call_lines(0, 256) + "\r\n"},
    // A write that fails ends the report: what arrived is a prefix of it.
    {"first_write_fails", {0x5A}, false, 1, ""},
    {"third_write_fails", {0x5A, 0x5B}, false, 3, kHead},
};

class Report : public StopRoad, public ::testing::WithParamInterface<ReportCase> {};

TEST_P(Report, Lines) {
  const ReportCase& c = GetParam();
  if (c.console) system_.terminals.insert(1);
  if (c.failing_write != 0) system_.failures = {{Request::write_all, c.failing_write, 0}};
  Chain chain(c.calls);
  EXPECT_EQ(stop(task::err::kRangeCheck), 201);
  EXPECT_EQ(system_.standard_output, c.report);
  EXPECT_EQ(system_.standard_error, "") << "standard error is no terminal";
}

INSTANTIATE_TEST_SUITE_P(Cases, Report, ::testing::ValuesIn(kReportCases),
                         [](const auto& info) { return info.param.name; });

// The line a stop adds on a terminal names the program, the number in the
// catalogue's words and, for a file error, the file; the report stays on
// standard output alone.
TEST_F(StopRoad, LineOnATerminalNamesTheErrorAndTheFile) {
  system_.terminals.insert(2);
  EXPECT_EQ(stop(task::err::kFileNotFound, "sample.in"), 2);
  EXPECT_EQ(system_.standard_error, "partcount: run-time error 2: file not found: sample.in\n");
  EXPECT_EQ(system_.standard_output, "Runtime error 2 at 0x00001234\r\n  0x00001234\r\n\r\n");

  system_.standard_error.clear();
  EXPECT_EQ(stop(task::err::kRangeCheck), 201);
  EXPECT_EQ(system_.standard_error, "partcount: run-time error 201: value out of range\n");
  system_.standard_error.clear();
  EXPECT_EQ(stop(task::err::kInvalidNumber, ""), 106);
  EXPECT_EQ(system_.standard_error, "partcount: run-time error 106: invalid number\n");
}

TEST_F(StopRoad, LineGivesEveryNumberItsWords) {
  system_.terminals.insert(2);
  for (const task::err::Entry& entry : task::err::kCatalogue) {
    system_.standard_error.clear();
    EXPECT_EQ(stop(entry.number, "out"), entry.number);
    EXPECT_EQ(system_.standard_error, "partcount: run-time error " + std::to_string(entry.number) +
                                          ": " + entry.words + ": out\n");
  }
}

TEST_F(StopRoad, NoLineWhenStandardErrorIsNoTerminal) {
  system_.terminals.insert(1);
  EXPECT_EQ(stop(task::err::kFileNotFound, "sample.in"), 2);
  EXPECT_EQ(system_.standard_error, "");
  EXPECT_EQ(system_.made(Request::write_all), 3) << "the report's three lines alone";
}

// A character device that is no terminal gets no line either: it is for
// people at a console alone.
TEST_F(StopRoad, NoLineWhenStandardErrorIsADeviceButNoTerminal) {
  system_.standard_devices.insert(2);
  EXPECT_EQ(stop(task::err::kFileNotFound, "sample.in"), 2);
  EXPECT_EQ(system_.standard_error, "");
}

// The exit path after a stop: the output file's buffered text is discarded
// and its handle released without a write; the status is the number.
TEST_F(StopRoad, StopDiscardsTheBufferAndReleasesTheHandles) {
  system_.files["sample.in"] = "7 3\r\n";
  task::ASSIGN(task::INPUT, "sample.in");
  task::RESET(task::INPUT);
  task::ASSIGN(task::OUTPUT, "sample.out");
  task::REWRITE(task::OUTPUT);
  task::WRITE_SINT(0, task::OUTPUT, 4);
  ASSERT_EQ(task::INOUTRES, 0);
  ASSERT_EQ(system_.open_handles(), 2u);
  EXPECT_EQ(stop(task::err::kArithmeticOverflow), 215);
  EXPECT_EQ(system_.files["sample.out"], "");
  EXPECT_EQ(system_.made(Request::write), 0);
  EXPECT_EQ(system_.open_handles(), 0u);
  EXPECT_EQ(system_.standard_output.rfind("Runtime error 215 at 0x00001234\r\n", 0), 0u);
}

// A normal end: status 0 and nothing written anywhere.
TEST_F(StopRoad, NormalEndWritesNothing) {
  system_.terminals = {1, 2};
  EXPECT_EQ(MemorySystem::exit_of([] { task::DO_EXIT(); }), 0);
  EXPECT_EQ(system_.standard_output, "");
  EXPECT_EQ(system_.standard_error, "");
}

// Each kind of fault that a system's fault net tells, to its run-time error.
TEST(FaultNumbers, EachKindHasItsError) {
  using task::os::FaultKind;
  struct Row {
    FaultKind kind;
    std::uint16_t number;
  };
  const Row kRows[] = {
      {FaultKind::integer_divide, 200},  {FaultKind::integer_overflow, 215},
      {FaultKind::float_divide, 200},    {FaultKind::float_overflow, 205},
      {FaultKind::float_underflow, 206}, {FaultKind::float_invalid, 216},
      {FaultKind::float_other, 207},     {FaultKind::bound_range, 201},
      {FaultKind::stack_overflow, 202},  {FaultKind::bad_access, 216},
      {FaultKind::bad_instruction, 216}, {FaultKind::trap, 216},
      {FaultKind::interrupt_key, 217},
  };
  for (const Row& row : kRows) {
    EXPECT_EQ(task::error_of(row.kind), row.number) << "kind " << static_cast<int>(row.kind);
  }
}

const task::About kAbout = {"partcount", "Reads sample.in, writes sample.out.\n"};

const std::string kHelpStart =
    "usage: partcount\n\nReads sample.in, writes sample.out.\n\npartcount takes no arguments; any "
    "it is "
    "given are ignored, except ";
const std::string kHelpMiddle =
    " as the only one, which prints this text or the version and\n"
    "touches no file. The exit status is 0 when the answer is written. A run\n"
    "that fails stops with a numbered run-time error: a short report on\n"
    "standard output, the number as the exit status and, when standard error\n"
    "is a terminal, one line there that names the error.\n\n"
    "For the file formats and every error number: ";

// Where the manual pages are installed, help points to man.
const std::string kManualPageText =
    kHelpStart + "--help or\n--version" + kHelpMiddle + "man partcount\n";
// Where the programs come in a ZIP, help points to its text and names /?.
const std::string kZipText = kHelpStart + "--help, /?\nor --version" + kHelpMiddle +
                             "manual\\partcount.txt\nin the ZIP that holds this program.\n";

// One answer: the arguments, the help words of a system, and what comes of
// it (standard output and the status, or no end of the process at all).
struct AboutCase {
  std::string name;
  std::vector<const char*> args;
  const task::HelpWords* words;
  std::optional<int> status;
  std::string text;
};

void PrintTo(const AboutCase& c, std::ostream* os) {
  *os << c.name;
}

const std::vector<AboutCase> kAboutCases = {
    {"help", {"--help"}, &task::kManualPageHelp, 0, kManualPageText},
    {"help_from_a_zip", {"--help"}, &task::kZipHelp, 0, kZipText},
    {"slash_question_mark_from_a_zip", {"/?"}, &task::kZipHelp, 0, kZipText},
    {"slash_question_mark_is_no_option_elsewhere", {"/?"}, &task::kManualPageHelp, {}, ""},
    {"version", {"--version"}, &task::kManualPageHelp, 0, "partcount " TASK_PROJECT_VERSION "\n"},
    {"version_from_a_zip",
     {"--version"},
     &task::kZipHelp,
     0,
     "partcount " TASK_PROJECT_VERSION "\n"},
    {"help_among_other_arguments", {"--help", "--version"}, &task::kManualPageHelp, {}, ""},
    {"other_argument", {"-h"}, &task::kZipHelp, {}, ""},
    {"no_argument", {}, &task::kZipHelp, {}, ""},
};

class AboutTest : public ::testing::TestWithParam<AboutCase> {
 protected:
  MemorySystem system_;
};

TEST_P(AboutTest, Answers) {
  const AboutCase& c = GetParam();
  std::vector<const char*> argv = {"partcount"};
  argv.insert(argv.end(), c.args.begin(), c.args.end());
  std::optional<int> status = MemorySystem::exit_of([&] {
    task::answer_help_or_version(kAbout, static_cast<int>(argv.size()), argv.data(), *c.words);
  });
  EXPECT_EQ(status, c.status);
  EXPECT_EQ(system_.standard_output, c.text);
  EXPECT_EQ(system_.made(Request::open), 0) << "touches no file";
}

INSTANTIATE_TEST_SUITE_P(Cases, AboutTest, ::testing::ValuesIn(kAboutCases),
                         [](const auto& info) { return info.param.name; });

// An answer that cannot be written is no success.
TEST(About, UnwrittenAnswerIsStatusOne) {
  for (const char* option : {"--help", "--version"}) {
    MemorySystem system;
    system.failures = {{Request::write_all, 1, 0}};
    const char* argv[] = {"partcount", option};
    EXPECT_EQ(MemorySystem::exit_of([&] { task::answer_help_or_version(kAbout, 2, argv); }), 1)
        << option;
  }
}

}  // namespace
