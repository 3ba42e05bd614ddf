// The fault-injection sweep. For a few inputs of each program it first
// traces a run without faults (strace -k, to see where the runtime's main
// begins), then runs the program again once for every system call made from
// there on, every occurrence of it, and every error of a fixed list, with
// strace making just that one call fail. Each outcome must be one the
// programs promise:
//   - status 0, nothing on standard output and exactly the answer in the
//     output file;
//   - or a numbered stop whose number the input explains, or the injected
//     error does for the call it made fail (see causes), with a well-formed
//     report (cut short only where a write of
//     the report itself failed), the output file untouched or holding only
//     whole 256-byte pieces of the answer (or all of it, when only the close
//     failed), and the input file unchanged;
// never a death by signal, a hang, a wrong status or report bytes in a task
// file. strace's faked return values are left out: they claim a write that
// never happened. Prints the figures; exits 1 on any bad outcome.
//
//   fault_sweep [-j JOBS] [-v]
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "child.h"
#include "files.h"
#include "report_shape.h"
#include "samples.h"
#include "task_files.h"

namespace {

namespace fs = std::filesystem;
using test_support::kOldAnswer;
using test_support::Program;
using test_support::read_file;
using test_support::write_file;

constexpr int kTimeoutSeconds = 20;

struct Case {
  const char* name;
  Program program;
  const char* path;
  std::string input;
  int status;          // of the run without faults
  std::string answer;  // the bytes that run leaves in the output file
};

// A balanced tree over 255 nodes, one character repeated: 257 bytes of
// answer, two write-outs.
std::string long_tree_input() {
  return std::string(255, 'A') + "\r\n" + std::string(255, 'A') + "\r\n";
}

std::vector<Case> cases() {
  using namespace test_support;
  return {
      {"partcount 7 3", Program::partcount, PARTCOUNT_PATH, kPartcountSmall, 0,
       kPartcountSmallAnswer},
      {"partcount 5 0", Program::partcount, PARTCOUNT_PATH, kPartcountDivide, 200, ""},
      {"partcount -1 -1 (257 call lines)", Program::partcount, PARTCOUNT_PATH, kPartcountDeep, 201,
       ""},
      {"spreadcut star", Program::spreadcut, SPREADCUT_PATH, kSpreadcutStar, 0,
       kSpreadcutStarAnswer},
      {"spreadcut 301 0", Program::spreadcut, SPREADCUT_PATH, kSpreadcutNOutOfRange, 201, ""},
      // Twenty levels: run-time error 216 twenty-three calls deep, a report
      // of more than 256 bytes.
      {"spreadcut ladder (23 call lines)", Program::spreadcut, SPREADCUT_PATH, spreadcut_ladder(20),
       216, ""},
      {"treeorder six nodes", Program::treeorder, TREEORDER_PATH, kTreeorderSix, 0,
       kTreeorderSixAnswer},
      {"treeorder ABC X", Program::treeorder, TREEORDER_PATH, kTreeorderMissing, 201, ""},
      {"treeorder 257-byte answer", Program::treeorder, TREEORDER_PATH, long_tree_input(), 0,
       std::string(255, 'A') + "\r\n"},
  };
}

const char* input_name(const Case& c) {
  return test_support::names(c.program).input;
}
const char* output_name(const Case& c) {
  return test_support::names(c.program).output;
}

struct Injected {
  const char* name;
  int number;
};

const Injected kErrors[] = {
    {"EIO", EIO},       {"ENOSPC", ENOSPC}, {"EINTR", EINTR},
    {"EAGAIN", EAGAIN}, {"ENOMEM", ENOMEM}, {"EBADF", EBADF},
    {"EACCES", EACCES}, {"EMFILE", EMFILE}, {"EINVAL", EINVAL},
};

struct Outcome {
  int status = -1;  // exit status, or 128 + signal
  bool signaled = false;
  bool timed_out = false;
  std::string report;
  std::optional<std::string> out;
  std::string in;
};

// One run of the case's program under strace with `arguments` in a fresh
// directory holding the input and an old output file. Standard output is a
// pipe, read while the program runs. At the time limit strace and the
// program it started are killed together, with their process group.
Outcome run(const std::string& strace, const Case& c, const std::vector<std::string>& arguments) {
  test_support::TempDir dir("task-sweep");
  write_file(dir.path() / input_name(c), c.input);
  write_file(dir.path() / output_name(c), kOldAnswer);

  test_support::Options options;
  options.argv = {strace};
  options.argv.insert(options.argv.end(), arguments.begin(), arguments.end());
  options.argv.emplace_back(c.path);
  options.dir = dir.path();
  options.in = test_support::Handle::null();
  options.out = test_support::Handle::pipe();
  options.err = test_support::Handle::null();
  const test_support::Result result =
      test_support::run(options, std::chrono::seconds(kTimeoutSeconds));
  Outcome outcome;
  outcome.timed_out = result.timed_out;
  outcome.signaled = result.signaled;
  outcome.status = result.status;
  outcome.report = result.out;
  std::error_code error;
  if (fs::is_regular_file(dir.path() / output_name(c), error))
    outcome.out = read_file(dir.path() / output_name(c));
  outcome.in = read_file(dir.path() / input_name(c));
  return outcome;
}

// A system call of the run: its name, the how-manieth of that name it is in
// its thread (strace counts each thread's calls apart), and whether it
// writes to standard output (a line of the report).
struct Call {
  std::string name;
  int occurrence;
  bool report_write;
};

// The I/O result that the runtime's table gives an injected error, where it
// does not depend on the request.
int table_number(int error) {
  switch (error) {
    case ENOSPC:
      return 112;
    case ENOMEM:
      return 8;
    case EBADF:
      return 6;
    case EACCES:
      return 5;
    case EMFILE:
      return 4;
    case EINVAL:
      return 87;
    default:
      return 31;
  }
}

// The run-time errors that an error injected into `call` may stop the run
// with, besides the stop the input makes itself. An interrupted call is
// made again (a close is done all the same), so it is never a cause; nor is
// a failure of a call that is no file request, for which the runtime has a
// way round. A failed read is the table's number, or 106 when the number
// being read then finds nothing; a failed write-out the text files' own 101;
// a failed open or close the table's number. An input or output error is a
// read fault (30) on a read, a write fault (29) on a close, which reports a
// write that failed late, and a general failure (31) on an open.
std::set<int> causes(const Call& call, const Injected& injected) {
  const int error = injected.number;
  if (error == EINTR) return {};
  if (call.name == "read") return {error == EIO ? 30 : table_number(error), 106};
  if (call.name == "write") return {101};
  if (call.name == "close") return {error == EIO ? 29 : table_number(error)};
  if (call.name == "open" || call.name == "openat")
    return {error == EIO ? 31 : table_number(error)};
  return {};
}

// The table of causes by call, row by row: a looser table would let a
// fault through unseen (a stop with 31 after an interrupted open that was
// not made again), a stricter one would fail sound runs.
struct CauseRow {
  const char* call;
  int error;
  std::set<int> causes;
};

const CauseRow kCauseRows[] = {
    {"openat", EINTR, {}},    {"open", EINTR, {}},       {"read", EINTR, {}},
    {"write", EINTR, {}},     {"close", EINTR, {}},      {"openat", EIO, {31}},
    {"open", EACCES, {5}},    {"openat", EMFILE, {4}},   {"openat", EAGAIN, {31}},
    {"read", EIO, {30, 106}}, {"read", EBADF, {6, 106}}, {"read", ENOMEM, {8, 106}},
    {"write", EIO, {101}},    {"write", ENOSPC, {101}},  {"close", EIO, {29}},
    {"close", ENOSPC, {112}}, {"mmap", ENOMEM, {}},      {"rt_sigaction", EINVAL, {}},
    {"ioctl", EBADF, {}},     {"fstat", EIO, {}},
};

// The rows whose causes the table gives otherwise, each told on standard
// error; the sweep trusts no verdict of a table that fails them.
int cause_table_faults() {
  int faults = 0;
  for (const CauseRow& row : kCauseRows) {
    const Injected* injected = nullptr;
    for (const Injected& error : kErrors)
      if (error.number == row.error) injected = &error;
    const std::set<int> given = causes({row.call, 1, false}, *injected);
    if (given == row.causes) continue;
    ++faults;
    std::string got;
    for (int cause : given)
      got += " " + std::to_string(cause);
    std::fprintf(stderr, "fault_sweep: the causes of %s failing with %s are {%s }\n", row.call,
                 injected->name, got.c_str());
  }
  return faults;
}

// The calls made from the runtime's main on, read from a trace of every
// thread with stacks: a call line led by its thread's number, then " > "
// frame lines.
std::vector<Call> calls_after_start(const std::string& trace, std::string& problem) {
  struct Line {
    std::string thread;
    std::string name;
    bool report_write;
    bool from_main = false;
  };
  std::vector<Line> lines;
  std::istringstream in(trace);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(" > ", 0) == 0) {
      if (!lines.empty() && line.find("(main+") != std::string::npos) lines.back().from_main = true;
      continue;
    }
    const std::size_t call = line.find_first_not_of("0123456789 ");
    std::size_t paren = line.find('(');
    if (call == std::string::npos || paren == std::string::npos || paren <= call) continue;
    std::string name = line.substr(call, paren - call);
    if (name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_") != std::string::npos)
      continue;
    lines.push_back({line.substr(0, line.find(' ')), name,
                     line.compare(paren, 3, "(1,") == 0 && name == "write"});
  }
  std::map<std::pair<std::string, std::string>, int> seen;
  std::vector<Call> calls;
  bool started = false;
  for (const Line& line : lines) {
    int occurrence = ++seen[{line.thread, line.name}];
    started = started || line.from_main;
    if (started) calls.push_back({line.name, occurrence, line.report_write});
  }
  if (!started) problem = "no system call made from main: is strace built with -k?";
  return calls;
}

enum class Kind { answer, stop, stop_report_cut, bad };

struct Verdict {
  Kind kind;
  std::string why;
};

// A report whose write failed: whole lines that begin a well-formed report,
// or nothing.
bool is_report_prefix(const std::string& report, int status) {
  if (report.empty()) return true;
  test_support::ReportShape shape = test_support::parse_report_prefix(report);
  return shape.ok && shape.number == status;
}

Verdict judge(const Case& c, const Outcome& baseline, const Outcome& o, const Call& call,
              const Injected& error) {
  if (o.timed_out) {
    return {Kind::bad,
            "hung: killed with its process group after " + std::to_string(kTimeoutSeconds) + " s"};
  }
  if (o.signaled) return {Kind::bad, "killed by signal " + std::to_string(o.status - 128)};
  if (o.in != c.input) return {Kind::bad, "the input file changed"};
  if (o.status == 0) {
    if (c.status != 0) return {Kind::bad, "status 0 for an input that fails"};
    if (!o.report.empty()) return {Kind::bad, "standard output written by a normal run"};
    if (o.out != c.answer) return {Kind::bad, "status 0 without the answer in the output file"};
    return {Kind::answer, ""};
  }
  std::set<int> allowed = causes(call, error);
  allowed.insert(c.status);
  if (allowed.count(o.status) == 0)
    return {Kind::bad, "status " + std::to_string(o.status) + " has no cause here"};
  bool whole_answer_in = c.status == 0 && o.out == c.answer;
  bool pieces_in =
      o.out && o.out->size() % 256 == 0 && c.answer.compare(0, o.out->size(), *o.out) == 0;
  if (!(o.out == kOldAnswer || whole_answer_in || pieces_in))
    return {Kind::bad, "the output file holds bytes it may not"};
  if (o.status == c.status && o.report == baseline.report) return {Kind::stop, ""};
  test_support::ReportShape shape = test_support::parse_report(o.report);
  if (shape.ok && shape.number == o.status) {
    if (o.status == c.status)
      return {Kind::bad, "a report other than the one of the run without faults"};
    return {Kind::stop, ""};
  }
  bool write_failed = call.report_write && error.number != EINTR && error.number != EAGAIN;
  if (write_failed && is_report_prefix(o.report, o.status) &&
      baseline.report.compare(0, o.report.size(), o.report) == 0)
    return {Kind::stop_report_cut, ""};
  return {Kind::bad, "malformed report"};
}

struct Job {
  const Case* c;
  const Outcome* baseline;
  Call call;
  const Injected* error;
};

}  // namespace

int main(int argc, char** argv) {
  unsigned jobs = std::max(1u, std::thread::hardware_concurrency() / 2);
  bool verbose = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-j") == 0 && i + 1 < argc) {
      jobs = static_cast<unsigned>(std::max(1, std::atoi(argv[++i])));
    } else if (std::strcmp(argv[i], "-v") == 0) {
      verbose = true;
    } else {
      std::fprintf(stderr, "usage: fault_sweep [-j JOBS] [-v]\n");
      return 2;
    }
  }
  if (cause_table_faults() != 0) return 2;
  const std::string strace = test_support::find_on_path("strace");
  if (strace.empty()) {
    std::fprintf(stderr, "fault_sweep: strace is not installed\n");
    return 2;
  }
  const auto started = std::chrono::steady_clock::now();

  const std::vector<Case> all = cases();
  std::vector<Outcome> baselines(all.size());
  std::vector<Job> work;
  std::map<std::string, int> swept;  // calls made to fail, by name
  bool bad_baseline = false;
  for (std::size_t i = 0; i < all.size(); ++i) {
    const Case& c = all[i];
    test_support::TempDir trace_dir("task-sweep-trace");
    std::string trace_path = trace_dir.file("trace");
    baselines[i] = run(strace, c, {"-qq", "-f", "-k", "-o", trace_path});
    const Outcome& b = baselines[i];
    std::string expected_out = c.answer;
    if (b.timed_out) {
      std::printf("BAD  %s: without faults, hung: killed with its process group after %d s\n",
                  c.name, kTimeoutSeconds);
      bad_baseline = true;
      continue;
    }
    if (b.status != c.status || b.out != expected_out) {
      std::printf("BAD  %s: without faults, status %d\n", c.name, b.status);
      bad_baseline = true;
      continue;
    }
    std::string problem;
    std::vector<Call> calls = calls_after_start(read_file(trace_path), problem);
    if (!problem.empty()) {
      std::fprintf(stderr, "fault_sweep: %s: %s\n", c.name, problem.c_str());
      return 2;
    }
    for (const Call& call : calls) {
      ++swept[call.name];
      for (const Injected& error : kErrors)
        work.push_back({&c, &b, call, &error});
    }
  }

  std::atomic<std::size_t> next{0};
  std::mutex lock;
  std::map<std::string, std::map<Kind, int>> figures;  // by case
  std::map<int, int> statuses;
  int bad = bad_baseline ? 1 : 0;
  auto worker = [&] {
    for (std::size_t at; (at = next++) < work.size();) {
      const Job& job = work[at];
      const std::string& name = job.call.name;
      std::string inject = "inject=" + name + ":error=" + job.error->name +
                           ":when=" + std::to_string(job.call.occurrence);
      Outcome o = run(
          strace, *job.c,
          {"-qq", "-f", "--seccomp-bpf", "-o", "/dev/null", "-e", "trace=" + name, "-e", inject});
      Verdict v = judge(*job.c, *job.baseline, o, job.call, *job.error);
      std::lock_guard<std::mutex> hold(lock);
      ++figures[job.c->name][v.kind];
      ++statuses[o.status];
      if (v.kind == Kind::bad) {
        ++bad;
        std::printf("BAD  %s, %s: %s (status %d)\n", job.c->name, inject.c_str(), v.why.c_str(),
                    o.status);
        std::fflush(stdout);
      } else if (verbose) {
        std::printf("ok   %s, %s: status %d\n", job.c->name, inject.c_str(), o.status);
      }
    }
  };
  std::vector<std::thread> threads;
  for (unsigned i = 0; i < jobs; ++i)
    threads.emplace_back(worker);
  for (std::thread& thread : threads)
    thread.join();

  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("\n%-34s %6s %7s %6s %11s %4s\n", "input", "runs", "answer", "stop", "report cut",
              "bad");
  std::map<Kind, int> total;
  for (const Case& c : all) {
    std::map<Kind, int>& f = figures[c.name];
    int runs = f[Kind::answer] + f[Kind::stop] + f[Kind::stop_report_cut] + f[Kind::bad];
    std::printf("%-34s %6d %7d %6d %11d %4d\n", c.name, runs, f[Kind::answer], f[Kind::stop],
                f[Kind::stop_report_cut], f[Kind::bad]);
    for (auto& [kind, count] : f)
      total[kind] += count;
  }
  std::printf("%-34s %6zu %7d %6d %11d %4d\n", "all", work.size(), total[Kind::answer],
              total[Kind::stop], total[Kind::stop_report_cut], total[Kind::bad]);
  std::printf("\nsystem calls made to fail (occurrences over all inputs):");
  for (auto& [name, count] : swept)
    std::printf(" %s %d", name.c_str(), count);
  std::printf("\nexit statuses (runs):");
  for (auto& [status, count] : statuses)
    std::printf(" %d (%d)", status, count);
  std::printf("\n%zu runs (%zu error values injected in turn), %d bad, %u jobs, %.0f s\n",
              work.size(), sizeof kErrors / sizeof kErrors[0], bad, jobs, seconds);
  return bad == 0 ? 0 : 1;
}
