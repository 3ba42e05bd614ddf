// Whole runs of partcount, start-up and exit included, on its slowest
// inputs for the plain recursion and its deepest ones; and one run of a build
// that counts by the plain recursion on "224 10", over two thousand million
// calls, to compare with.
#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "child.h"
#include "files.h"
#include "task_files.h"

namespace {

struct Input {
  const char* name;
  const char* numbers;  // the input task file's line
  const char* out;      // the output task file afterwards
  int status;
};

const Input kInputs[] = {
    {"224_10", "224 10", "2080153818\r\n", 0},
    {"225_10", "225 10", "", 215},
    {"100_10", "100 10", "2977866\r\n", 0},
    {"32767_16000", "32767 16000", "", 215},
    {"32767_31203", "32767 31203", "", 215},
    {"1000_1000", "1000 1000", "1\r\n", 0},
    {"32767_32767", "32767 32767", "1\r\n", 0},
    {"-1_-1", "-1 -1", "", 201},
    // Hardly any counting: start-up and exit alone.
    {"7_3", "7 3", "4\r\n", 0},
};

// Runs `program` in a scratch directory holding the input task file, once
// per iteration, and checks the last run's exit status and output task file.
void run_partcount(benchmark::State& state, const char* program, const Input& input) {
  const test_support::Names& names = test_support::names(test_support::Program::partcount);
  test_support::TempDir dir("partcount-bench");
  test_support::write_file(dir.path() / names.input, std::string(input.numbers) + "\r\n");
  test_support::Options options;
  options.argv = {program};
  options.dir = dir.path();
  // The report goes nowhere.
  options.out = test_support::Handle::null();
  long most_kib = 0;
  double cpu_ms = 0;
  test_support::Result result;
  for (auto _ : state) {
    result = test_support::run(options);
    if (!result.started) {
      state.SkipWithError("cannot start partcount");
      break;
    }
    most_kib = std::max(most_kib, result.peak_kib);
    cpu_ms += result.cpu_ms;
  }
  const std::string written = test_support::read_file(dir.path() / names.output);
  if (result.signaled || result.status != input.status || written != input.out) {
    state.SkipWithError("wrong outcome");
  }
  // The run's own processor time, user and system: less disturbed than the
  // elapsed time when the machine is busy.
  state.counters["run_cpu_ms"] = benchmark::Counter(cpu_ms, benchmark::Counter::kAvgIterations);
  state.counters["max_rss_KiB"] = static_cast<double>(most_kib);
}

// The console report, keeping each benchmark's time (the median where it
// repeats) for the comparison at the end.
class Reporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (!run.error_occurred && (median || run.run_type == Run::RT_Iteration)) {
        Figures& figures = figures_[run.run_name.function_name];
        figures.elapsed_ms = run.GetAdjustedRealTime();
        auto cpu = run.counters.find("run_cpu_ms");
        if (cpu != run.counters.end()) figures.cpu_ms = cpu->second.value;
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  struct Figures {
    double elapsed_ms = 0;
    double cpu_ms = 0;
  };
  Figures figures_of(const std::string& name) const {
    auto found = figures_.find(name);
    return found == figures_.end() ? Figures{} : found->second;
  }

 private:
  std::map<std::string, Figures> figures_;
};

}  // namespace

int main(int argc, char** argv) {
  for (const Input& input : kInputs) {
    benchmark::RegisterBenchmark(
        (std::string("partcount/") + input.name).c_str(),
        [&input](benchmark::State& state) { run_partcount(state, PARTCOUNT_PATH, input); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
  }
  // "224 10" by the plain recursion takes seconds: one run.
  benchmark::RegisterBenchmark(
      "plain_recursion/224_10",
      [](benchmark::State& state) { run_partcount(state, PARTCOUNT_LITERAL_PATH, kInputs[0]); })
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime()
      ->Iterations(1)
      ->Repetitions(1);

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  const Reporter::Figures fast = reporter.figures_of("partcount/224_10");
  const Reporter::Figures plain = reporter.figures_of("plain_recursion/224_10");
  if (fast.elapsed_ms > 0 && fast.cpu_ms > 0 && plain.elapsed_ms > 0) {
    std::printf(
        "\"224 10\", elapsed: plain recursion %.0f ms, partcount %.3f ms, %.0f times faster\n",
        plain.elapsed_ms, fast.elapsed_ms, plain.elapsed_ms / fast.elapsed_ms);
    std::printf(
        "\"224 10\", processor: plain recursion %.0f ms, partcount %.3f ms, %.0f times faster\n",
        plain.cpu_ms, fast.cpu_ms, plain.cpu_ms / fast.cpu_ms);
  }
  return 0;
}
