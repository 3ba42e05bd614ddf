// Runs one program on the input task file in the current directory and holds
// its outcome to what every program promises for every input:
//  - exit status 0, nothing on standard output, and the output task file
//    holding exactly one answer line ending in CR LF; or
//  - a run-time error whose number this program can raise, a well-formed
//    report on standard output, and the output task file untouched (a stop
//    before it is created) or empty (a stop after).
// The program runs in a child of this process, on a pipe for its standard
// output, with an output task file laid down beforehand whose bytes no run
// can produce. When the outcome keeps the promise this exits 0; otherwise it
// names the fault on standard error and aborts, which a fuzzer counts as a
// crash. A fuzzer's time limit covers the run; the child dies with us.
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>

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

[[noreturn]] void fault(const std::string& what) {
  std::fprintf(stderr, "outcome check: %s\n", what.c_str());
  std::abort();
}

std::string read_all(int handle) {
  std::string bytes;
  char chunk[4096];
  ssize_t got;
  while ((got = ::read(handle, chunk, sizeof chunk)) > 0)
    bytes.append(chunk, static_cast<std::size_t>(got));
  return bytes;
}

}  // namespace

int main() {
  std::ofstream(OUTCOME_OUTPUT, std::ios::binary | std::ios::trunc) << kSentinel;
  int ends[2];
  if (::pipe(ends) != 0) fault("no pipe");
  const pid_t parent = ::getpid();
  const pid_t child = ::fork();
  if (child < 0) fault("no fork");
  if (child == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(127);
    ::dup2(ends[1], 1);
    ::close(ends[0]);
    ::close(ends[1]);
    char name[] = "program";
    char* argv[] = {name, nullptr};
    task_program_main(1, argv);
    ::_exit(127);  // not reached: the program ends through its exit path
  }
  ::close(ends[1]);
  const std::string report = read_all(ends[0]);
  int wait_status = 0;
  while (::waitpid(child, &wait_status, 0) < 0) {
  }
  if (!WIFEXITED(wait_status)) {
    fault("killed by signal " + std::to_string(WTERMSIG(wait_status)));
  }
  const int status = WEXITSTATUS(wait_status);

  std::ifstream in(OUTCOME_OUTPUT, std::ios::binary);
  if (!in) fault("no output task file");
  std::ostringstream bytes;
  bytes << in.rdbuf();
  const std::string out = bytes.str();

  if (status == 0) {
    if (!report.empty()) fault("a normal run wrote to standard output: " + report);
    if (out.size() < 2 || out.compare(out.size() - 2, 2, "\r\n") != 0 ||
        !answer_ok(out.substr(0, out.size() - 2))) {
      fault("the output task file is not one answer line: " + out);
    }
    return 0;
  }
  const StopRule* rule = nullptr;
  for (const StopRule& stop : kStops) {
    if (stop.number == status) rule = &stop;
  }
  if (rule == nullptr) fault("exit status " + std::to_string(status) + " is no error it raises");
  const e2e::ReportShape shape = e2e::parse_report(report);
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
  return 0;
}
