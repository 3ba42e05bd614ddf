// Whole runs of spreadcut, start-up and exit included, on inputs of 32,766
// edge lines (the most that can be read) with N = 300. The plain layering
// scans the remaining edge list once per queued node, so the input that was
// heaviest for it queues 299 nodes and keeps 32,468 edges that none of them
// touches; the program's layering reaches only the edges of each node.
#include <string>

#include <benchmark/benchmark.h>

#include "child.h"
#include "files.h"
#include "task_files.h"

namespace {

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

// Runs spreadcut in a scratch directory holding `input` as its input task
// file.
void run_spreadcut(benchmark::State& state, const std::string& input, const std::string& answer) {
  const test_support::Names& names = test_support::names(test_support::Program::spreadcut);
  test_support::TempDir dir("spreadcut-bench");
  test_support::write_file(dir.path() / names.input, input);
  test_support::Options options;
  options.argv = {SPREADCUT_PATH};
  options.dir = dir.path();
  for (auto _ : state) {
    const test_support::Result result = test_support::run(options);
    if (!result.started) {
      state.SkipWithError("cannot start spreadcut");
      break;
    }
    if (result.signaled || result.status != 0) {
      state.SkipWithError("spreadcut failed");
      break;
    }
  }
  if (test_support::read_file(dir.path() / names.output) != answer + "\r\n")
    state.SkipWithError("wrong answer");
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
