// Runs one program on the input task file in the current directory and holds
// its outcome to what every program promises for every input:
//  - exit status 0, nothing on standard output, and the output task file
//    holding exactly one answer line ending in CR LF; or
//  - a run-time error whose number this program can raise, a well-formed
//    report on standard output, and the output task file untouched (a stop
//    before it is created) or empty (a stop after).
// Then it runs the program's twin, the build with the plain method, on the
// same input, and holds the two to the same outcome: exit status, output
// task file and the report's number and count of call lines. partcount's
// plain recursion takes years on some inputs; its twin gets a short time,
// and when it has not ended by then the comparison is left out.
// Each program runs in a child of this process, on a pipe for its standard
// output, with an output task file laid down beforehand whose bytes no run
// can produce. When the outcome keeps the promise this exits 0; otherwise it
// names the fault on standard error and aborts, which a fuzzer counts as a
// crash. A fuzzer's time limit covers the runs; the children die with us.
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>

#include "child.h"
#include "files.h"
#include "report_shape.h"

int task_program_main(int argc, char** argv);

namespace {

enum class After { untouched, empty, either };

struct StopRule {
  int number;
  After output;
};

// The program's answer line, without its CR LF.
bool answer_ok(const std::string& line) {
#if defined(OUTCOME_PROGRAM_treeorder)
  // Node characters: any bytes but the line ends, at most 255 of them.
  return line.size() <= 255 && line.find_first_of("\r\n") == std::string::npos;
#else
  // A number without sign or leading zeros; spreadcut's is at least 1.
  if (line.empty() || line.size() > 10) return false;
  if (line.find_first_not_of("0123456789") != std::string::npos) return false;
#if defined(OUTCOME_PROGRAM_spreadcut)
  return line[0] != '0';
#else
  return line == "0" || line[0] != '0';
#endif
#endif
}

// The run-time errors that an input can lead to, and the state they leave
// the output task file in.
#if defined(OUTCOME_PROGRAM_partcount)
constexpr std::initializer_list<StopRule> kStops = {
    {106, After::untouched}, {201, After::either}, {200, After::empty}, {215, After::empty}};
#elif defined(OUTCOME_PROGRAM_spreadcut)
constexpr std::initializer_list<StopRule> kStops = {
    {106, After::untouched}, {201, After::either}, {203, After::either}, {216, After::empty}};
#elif defined(OUTCOME_PROGRAM_treeorder)
constexpr std::initializer_list<StopRule> kStops = {{201, After::empty}, {203, After::empty}};
#endif

// Two lines: no run writes this.
const std::string kSentinel = "\x01 laid down before the run\r\n\x01\r\n";

// How long the twin may take, in milliseconds; 0 for no bound.
#if defined(OUTCOME_PROGRAM_partcount)
constexpr int kTwinBudgetMs = 300;
#else
constexpr int kTwinBudgetMs = 0;
#endif

[[noreturn]] void fault(const std::string& what) {
  std::fprintf(stderr, "outcome check: %s\n", what.c_str());
  std::abort();
}

// The outcome of one run.
struct Outcome {
  int status = -1;
  std::string report;
  std::string out;
  bool ended = true;  // false when the run was given up
};

// Runs the child with its standard output a pipe, over an output task file
// laid down beforehand; with a budget, gives it up (kills it and its process
// group) once that many milliseconds have passed.
Outcome run(test_support::Options options, int budget_ms) {
  test_support::write_file(OUTCOME_OUTPUT, kSentinel);
  options.out = test_support::Handle::pipe();
  const test_support::Result result =
      test_support::run(options, std::chrono::milliseconds(budget_ms));
  if (!result.started) fault("no child");
  Outcome outcome;
  if (result.timed_out) {
    outcome.ended = false;
    return outcome;
  }
  if (result.signaled) fault("killed by signal " + std::to_string(result.status - 128));
  outcome.status = result.status;
  outcome.report = result.out;
  std::error_code error;
  if (!std::filesystem::is_regular_file(OUTCOME_OUTPUT, error)) fault("no output task file");
  outcome.out = test_support::read_file(OUTCOME_OUTPUT);
  return outcome;
}

// The program itself, linked into this check, in a child that keeps this
// process's handles.
Outcome run_program() {
  test_support::Options options;
  options.close_other_handles = false;
  options.body = [] {
    char name[] = "program";
    char* argv[] = {name, nullptr};
    task_program_main(1, argv);  // ends through the program's exit path
  };
  return run(options, 0);
}

// The twin, a process of its own: it gets none of this process's handles
// beyond the standard three (a fuzzer's control handles among them), nor the
// fuzzer's coverage map.
Outcome run_twin() {
  test_support::Options options;
  options.argv = {OUTCOME_TWIN};
  options.prepare = [] {
    ::unsetenv("__AFL_SHM_ID");
    ::unsetenv("__AFL_SHM_FUZZ_ID");
  };
  return run(options, kTwinBudgetMs);
}

void check_same(const Outcome& program, const Outcome& twin) {
  if (program.status != twin.status) {
    fault("exit status " + std::to_string(program.status) + ", the plain method's " +
          std::to_string(twin.status));
  }
  if (program.out != twin.out) {
    fault("the output task file holds: " + program.out + "; the plain method's: " + twin.out);
  }
  const test_support::ReportShape shape = test_support::parse_report(program.report);
  const test_support::ReportShape twin_shape = test_support::parse_report(twin.report);
  if (program.report.empty() != twin.report.empty() || shape.number != twin_shape.number ||
      shape.calls != twin_shape.calls) {
    fault("report: " + program.report + "; the plain method's: " + twin.report);
  }
}

// Holds one run to the promise of every program.
void check_promise(const Outcome& outcome) {
  const int status = outcome.status;
  const std::string& report = outcome.report;
  const std::string& out = outcome.out;
  if (status == 0) {
    if (!report.empty()) fault("a normal run wrote to standard output: " + report);
    if (out.size() < 2 || out.compare(out.size() - 2, 2, "\r\n") != 0 ||
        !answer_ok(out.substr(0, out.size() - 2))) {
      fault("the output task file is not one answer line: " + out);
    }
    return;
  }
  const StopRule* rule = nullptr;
  for (const StopRule& stop : kStops) {
    if (stop.number == status) rule = &stop;
  }
  if (rule == nullptr) fault("exit status " + std::to_string(status) + " is no error it raises");
  const test_support::ReportShape shape = test_support::parse_report(report);
  if (!shape.ok) fault("report: " + shape.fault);
  if (shape.number != status) fault("the report's number is not the exit status");
  if (shape.calls < 1) fault("the report has no call line");
  const bool untouched = out == kSentinel;
  const bool empty = out.empty();
  if ((rule->output == After::untouched && !untouched) ||
      (rule->output == After::empty && !empty) ||
      (rule->output == After::either && !untouched && !empty)) {
    fault("run-time error " + std::to_string(status) +
          " left the output task file holding: " + out);
  }
}

}  // namespace

int main() {
  const Outcome program = run_program();
  check_promise(program);
  const Outcome twin = run_twin();
  if (twin.ended) check_same(program, twin);
  return 0;
}
