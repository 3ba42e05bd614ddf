// Whole runs of spreadcut, start-up and exit included, on inputs of 32,766
// edge lines (the most that can be read) with N = 300. The plain layering
// scans the remaining edge list once per queued node, so the input that was
// heaviest for it queues 299 nodes and keeps 32,468 edges that none of them
// touches; the program's layering reaches only the edges of each node.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <benchmark/benchmark.h>

namespace {

namespace fs = std::filesystem;

constexpr int kMostLines = 32766;

std::string edge(int a, int b) {
  return std::to_string(a) + " " + std::to_string(b) + "\r\n";
}

// `tree` is the edge lines of a tree on nodes 1..299; the rest of the lines
// join node 300, which is never queued, to itself.
std::string with_loops(const std::string& tree, int tree_lines) {
  std::string file = edge(300, kMostLines) + tree;
  for (int i = tree_lines; i < kMostLines; ++i)
    file += edge(300, 300);
  return file;
}

std::string star_input() {
  std::string tree;
  for (int i = 2; i <= 299; ++i)
    tree += edge(1, i);
  return with_loops(tree, 298);
}

std::string chain_input() {
  std::string tree;
  for (int i = 1; i < 299; ++i)
    tree += edge(i, i + 1);
  return with_loops(tree, 298);
}

// A full binary tree on 1..299 (node i's children are 2i and 2i + 1): the
// cut walk runs through all its levels.
std::string binary_tree_input() {
  std::string tree;
  for (int i = 2; i <= 299; ++i)
    tree += edge(i / 2, i);
  return with_loops(tree, 298);
}

// No edge touches node 1: the layering expands node 1 alone.
std::string unreached_input() {
  return with_loops("", 0);
}

// Runs spreadcut in a scratch directory holding `input` as "epidemic.in".
void run_spreadcut(benchmark::State& state, const std::string& input, const std::string& answer) {
  fs::path dir = fs::temp_directory_path() / ("spreadcut-bench-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "epidemic.in", std::ios::binary) << input;
  fs::path previous = fs::current_path();
  fs::current_path(dir);
  char* argv[] = {const_cast<char*>(SPREADCUT_PATH), nullptr};
  for (auto _ : state) {
    pid_t pid;
    if (::posix_spawn(&pid, SPREADCUT_PATH, nullptr, nullptr, argv, environ) != 0) {
      state.SkipWithError("cannot start spreadcut");
      break;
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("spreadcut failed");
      break;
    }
  }
  std::ifstream out(dir / "epidemic.out", std::ios::binary);
  std::string written((std::istreambuf_iterator<char>(out)), std::istreambuf_iterator<char>());
  if (written != answer + "\r\n") state.SkipWithError("wrong answer");
  fs::current_path(previous);
  fs::remove_all(dir);
}

void BM_StarOf299(benchmark::State& state) {
  run_spreadcut(state, star_input(), "298");
}
void BM_ChainOf299(benchmark::State& state) {
  run_spreadcut(state, chain_input(), "1");
}
void BM_BinaryTreeOf299(benchmark::State& state) {
  run_spreadcut(state, binary_tree_input(), "8");
}
void BM_NodeOneUnreached(benchmark::State& state) {
  run_spreadcut(state, unreached_input(), "1");
}

BENCHMARK(BM_StarOf299)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ChainOf299)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BinaryTreeOf299)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_NodeOneUnreached)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
