// Whole runs of the three programs on their hardest inputs, timed beside two
// floors written in plain static C: a program that does nothing, and one that
// reads the same input file in 256-byte requests, adds up its numbers and
// writes the sum as one line to a file of its own, created or cut to length 0
// each time (a run's file work, and nothing more). Every command is a process of its own, started
// from here in a scratch directory that holds its input; the commands take
// turns, round after round, so that a change in the machine's speed touches
// them all alike. Prints, for each run, the median elapsed time, its ratios
// to the floors' medians and the largest peak memory of any of its runs; with
// --baseline DIR, the same for the programs of another build tree DIR
// (DIR/partcount/partcount and so on) beside them.
//
// usage: whole_runs [--runs N] [--baseline DIR]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "child.h"
#include "samples.h"
#include "task_files.h"

namespace {

namespace fs = std::filesystem;

struct Input {
  std::string name;
  std::string program;  // partcount, treeorder, spreadcut
  std::string bytes;    // the input task file
  int status;           // the exit status every run must end with
};

const char* input_name(const std::string& program) {
  return test_support::names(program).input;
}

// The 254 bytes that can be node characters (all but CR and LF), in order.
std::string node_bytes() {
  std::string bytes;
  for (int c = 0; c < 256; ++c) {
    if (c != '\r' && c != '\n') bytes += static_cast<char>(c);
  }
  return bytes;
}

// The post-order sequence of the balanced tree whose in-order sequence is
// in[low..high].
void balanced_post_order(const std::string& in, int low, int high, std::string& post) {
  if (low > high) return;
  const int mid = (low + high) / 2;
  balanced_post_order(in, low, mid - 1, post);
  balanced_post_order(in, mid + 1, high, post);
  post += in[static_cast<std::size_t>(mid)];
}

std::string edge(int a, int b) {
  return std::to_string(a) + " " + std::to_string(b) + "\r\n";
}

// N = 300, 32,467 edge lines that join node 300 to itself (never attached,
// since node 300 is never queued) and then a 299-node tree on 1..299: each of
// the 299 expansions has the whole list of loops in front of its edges.
std::string spreadcut_heavy() {
  constexpr int kLoops = 32467;
  std::string file = edge(300, kLoops + 298);
  for (int i = 0; i < kLoops; ++i)
    file += edge(300, 300);
  for (int i = 2; i <= 299; ++i)
    file += edge(i / 2, i);
  return file;
}

std::vector<Input> inputs() {
  const std::string all = node_bytes();
  std::string post;
  balanced_post_order(all, 0, static_cast<int>(all.size()) - 1, post);
  return {
      {"partcount \"7 3\"", "partcount", test_support::kPartcountSmall, 0},
      {"partcount \"224 10\"", "partcount", "224 10\r\n", 0},
      {"partcount \"32767 32767\"", "partcount", "32767 32767\r\n", 0},
      {"partcount \"32767 31203\"", "partcount", "32767 31203\r\n", 215},
      {"partcount \"-1 -1\"", "partcount", test_support::kPartcountDeep, 201},
      {"treeorder 254-byte chain", "treeorder", all + "\r\n" + all + "\r\n", 0},
      {"treeorder 254-byte balanced tree", "treeorder", all + "\r\n" + post + "\r\n", 0},
      {"spreadcut 32,467 loops, then a 299-node tree", "spreadcut", spreadcut_heavy(), 0},
  };
}

struct Command {
  std::string label;
  std::vector<std::string> argv;  // the program's path first
  fs::path dir;
  int status;
  std::vector<double> millis;
  long peak_kib = 0;
};

// Runs the command once in its directory, standard output thrown away.
void run_once(Command& command) {
  test_support::Options options;
  options.argv = command.argv;
  options.dir = command.dir;
  options.out = test_support::Handle::null();
  const auto start = std::chrono::steady_clock::now();
  const test_support::Result result = test_support::run(options);
  const auto end = std::chrono::steady_clock::now();
  if (result.signaled || result.status != command.status) {
    std::fprintf(stderr, "%s (%s) ended with status %d, not %d\n", command.label.c_str(),
                 command.argv[0].c_str(), result.signaled ? -1 : result.status, command.status);
    std::exit(1);
  }
  command.millis.push_back(std::chrono::duration<double, std::milli>(end - start).count());
  command.peak_kib = std::max(command.peak_kib, result.peak_kib);
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 30;
  std::string baseline;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
      runs = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--baseline") == 0 && i + 1 < argc) {
      // Each run starts in a scratch directory, so a relative tree is taken
      // from where the command was given.
      baseline = fs::absolute(argv[++i]).lexically_normal().string();
    } else {
      std::fprintf(stderr, "usage: %s [--runs N] [--baseline DIR]\n", argv[0]);
      return 2;
    }
  }

  if (!baseline.empty()) {
    for (const char* program : {"partcount", "spreadcut", "treeorder"}) {
      const fs::path path = fs::path(baseline) / program / program;
      if (!fs::is_regular_file(path)) {
        std::fprintf(stderr, "%s: --baseline: no %s (a build tree holds PROGRAM/PROGRAM)\n",
                     argv[0], path.c_str());
        return 2;
      }
    }
  }

  const fs::path root = fs::temp_directory_path() / ("whole-runs-" + std::to_string(::getpid()));
  const std::vector<Input> rows = inputs();
  // Commands: the do-nothing program, then for each input its program, the
  // read floor on the same files and, with a baseline, the other build.
  std::vector<Command> commands;
  fs::create_directories(root / "nothing");
  commands.push_back({"do-nothing", {FLOOR_NOTHING_PATH}, root / "nothing", 0, {}});
  const std::size_t per_row = baseline.empty() ? 2 : 3;
  const std::string build = PROGRAMS_DIR;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Input& row = rows[i];
    const fs::path dir = root / std::to_string(i);
    fs::create_directories(dir);
    std::ofstream(dir / input_name(row.program), std::ios::binary) << row.bytes;
    commands.push_back(
        {row.name, {build + "/" + row.program + "/" + row.program}, dir, row.status, {}});
    commands.push_back(
        {"read floor", {FLOOR_READ_PATH, input_name(row.program), "floor.out"}, dir, 0, {}});
    if (!baseline.empty()) {
      commands.push_back(
          {row.name, {baseline + "/" + row.program + "/" + row.program}, dir, row.status, {}});
    }
  }

  for (int round = 0; round <= runs; ++round) {
    for (Command& command : commands) {
      run_once(command);
      if (round == 0) command.millis.clear();  // a warm-up round, not counted
    }
  }

  const auto mb = [](long kib) { return static_cast<double>(kib) / 1024; };
  const double nothing = median(commands[0].millis);
  std::printf("%d runs of each command; elapsed time is the median, peak the largest\n\n", runs);
  std::printf("do-nothing program: %.2f ms, peak %.1f MB\n\n", nothing, mb(commands[0].peak_kib));
  std::printf("| run | elapsed | x do-nothing | read floor | x read floor | peak |%s\n",
              baseline.empty() ? "" : " baseline | x do-nothing | x read floor | peak |");
  std::printf("|---|---|---|---|---|---|%s\n", baseline.empty() ? "" : "---|---|---|---|");
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Command& now = commands[1 + i * per_row];
    const Command& floor = commands[2 + i * per_row];
    const double read = median(floor.millis);
    std::printf("| %s | %.2f ms | %.2f | %.2f ms | %.2f | %.1f MB |", now.label.c_str(),
                median(now.millis), median(now.millis) / nothing, read, median(now.millis) / read,
                mb(now.peak_kib));
    if (!baseline.empty()) {
      const Command& before = commands[3 + i * per_row];
      std::printf(" %.2f ms | %.2f | %.2f | %.1f MB |", median(before.millis),
                  median(before.millis) / nothing, median(before.millis) / read,
                  mb(before.peak_kib));
    }
    std::printf("\n");
  }
  fs::remove_all(root);
  return 0;
}
