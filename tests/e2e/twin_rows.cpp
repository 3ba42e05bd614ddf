// spreadcut and treeorder against their builds with the plain methods (the
// layering's scan of the whole edge list, GEN's nested loop) on seeded random
// inputs: the same exit status, output file and report's number of call
// lines for every one. The inputs lean on what the faster methods could get
// wrong: repeated edges, cycles, self-loops, numbers outside 1..N, a full
// queue; repeated characters, near-valid trees and lines around 255 bytes.
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runner.h"

namespace {

using e2e::Program;
using e2e::Row;

constexpr int kBatches = 16;
constexpr int kInputsPerBatch = 24;

class Random {
 public:
  explicit Random(unsigned seed) : engine_(seed) {}
  int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(engine_); }
  bool chance(int percent) { return between(1, 100) <= percent; }
  template <class T>
  const T& pick(const std::vector<T>& items) {
    return items[static_cast<std::size_t>(between(0, static_cast<int>(items.size()) - 1))];
  }

 private:
  std::mt19937 engine_;
};

std::string edge(int a, int b) {
  return std::to_string(a) + " " + std::to_string(b) + "\r\n";
}

// A node number: mostly one of 1..n, sometimes 0, a negative number, one in
// n + 1..300 or one above 300.
int node(Random& random, int n) {
  const int roll = random.between(1, 100);
  if (roll <= 3) return 0;
  if (roll <= 5) return random.pick(std::vector<int>{-1, -300, -32768});
  if (roll <= 8) return random.between(n + 1 > 300 ? 300 : n + 1, 300);
  if (roll <= 10) return random.pick(std::vector<int>{301, 1000, 32767});
  return random.between(1, n < 1 ? 1 : n);
}

std::string spreadcut_input(Random& random) {
  const int n = random.chance(85) ? random.between(1, 40)
                                  : random.pick(std::vector<int>{-1, 0, 150, 299, 300, 301});
  const int reach = n < 2 ? 2 : (n > 300 ? 300 : n);
  std::vector<std::string> edges;
  // A tree on 1..reach, its edges in a random order and direction.
  const int tree = random.chance(70) ? random.between(0, reach - 1) : 0;
  for (int child = 2; child <= tree + 1; ++child) {
    const int parent = random.between(1, child - 1);
    edges.push_back(random.chance(50) ? edge(parent, child) : edge(child, parent));
  }
  // Other edges: cycles, repeats, self-loops and numbers outside 1..N.
  const int others = random.between(0, random.chance(80) ? 20 : 400);
  for (int i = 0; i < others; ++i) {
    const int roll = random.between(1, 100);
    if (roll <= 15 && !edges.empty()) {
      edges.push_back(random.pick(edges));
    } else if (roll <= 30) {
      const int a = node(random, n);
      edges.push_back(edge(a, a));
    } else {
      edges.push_back(edge(node(random, n), node(random, n)));
    }
  }
  for (std::size_t i = edges.size(); i > 1; --i)
    std::swap(edges[i - 1],
              edges[static_cast<std::size_t>(random.between(0, static_cast<int>(i) - 1))]);
  int p = static_cast<int>(edges.size());
  if (random.chance(5)) p += random.between(-2, 2);
  std::string file = edge(n, p);
  for (const std::string& line : edges)
    file += line;
  return file;
}

// The in-order and post-order sequences of a random binary tree over the
// given characters, in the order given.
void tree_orders(Random& random, const std::string& chars, std::size_t low, std::size_t high,
                 std::string& in, std::string& post) {
  if (low >= high) return;
  const std::size_t root =
      low + static_cast<std::size_t>(random.between(0, static_cast<int>(high - low) - 1));
  tree_orders(random, chars, low, root, in, post);
  in += chars[root];
  tree_orders(random, chars, root + 1, high, in, post);
  post += chars[root];
}

std::string treeorder_input(Random& random) {
  const std::string alphabet = random.pick(std::vector<std::string>{
      "AB", "ABC", "abcde", "A B\t", std::string("\0\x1a\xff", 3), "ABCDEFGHIJKLMNOPQRSTUVWXYZ"});
  std::string in;
  std::string post;
  const int length = random.chance(20) ? random.between(240, 300) : random.between(0, 40);
  if (random.chance(50)) {
    // A near-valid tree: a valid pair of a tree with repeated characters, then
    // a few changes.
    std::string chars;
    for (int i = 0; i < length; ++i)
      chars += alphabet[static_cast<std::size_t>(
          random.between(0, static_cast<int>(alphabet.size()) - 1))];
    tree_orders(random, chars, 0, chars.size(), in, post);
    const int changes = random.between(0, 3);
    for (int i = 0; i < changes && !post.empty(); ++i) {
      std::string& line = random.chance(50) ? in : post;
      if (line.empty()) continue;
      const auto at =
          static_cast<std::size_t>(random.between(0, static_cast<int>(line.size()) - 1));
      line[at] = alphabet[static_cast<std::size_t>(
          random.between(0, static_cast<int>(alphabet.size()) - 1))];
    }
  } else {
    for (int i = 0; i < length; ++i)
      in += alphabet[static_cast<std::size_t>(
          random.between(0, static_cast<int>(alphabet.size()) - 1))];
    const int post_length = random.chance(80) ? length : random.between(0, 300);
    for (int i = 0; i < post_length; ++i)
      post += alphabet[static_cast<std::size_t>(
          random.between(0, static_cast<int>(alphabet.size()) - 1))];
  }
  return in + "\r\n" + post + "\r\n";
}

void check_batch(Program program, const char* twin, int batch, std::string (*input)(Random&)) {
  Random random(static_cast<unsigned>(1000 + batch));
  for (int i = 0; i < kInputsPerBatch; ++i) {
    const Row row{"seeded_" + std::to_string(batch) + "_" + std::to_string(i), input(random)};
    SCOPED_TRACE(row.name + ": " + row.input.substr(0, 200));
    e2e::check_same_as_twin(program, twin, row);
    if (testing::Test::HasFailure()) return;
  }
}

class SpreadcutSeeded : public testing::TestWithParam<int> {};
TEST_P(SpreadcutSeeded, SameOutcomeAsTheScan) {
  check_batch(Program::spreadcut, SPREADCUT_LITERAL_PATH, GetParam(), spreadcut_input);
}
INSTANTIATE_TEST_SUITE_P(Batches, SpreadcutSeeded, testing::Range(0, kBatches));

class TreeorderSeeded : public testing::TestWithParam<int> {};
TEST_P(TreeorderSeeded, SameOutcomeAsTheNestedLoop) {
  check_batch(Program::treeorder, TREEORDER_LITERAL_PATH, GetParam(), treeorder_input);
}
INSTANTIATE_TEST_SUITE_P(Batches, TreeorderSeeded, testing::Range(0, kBatches));

}  // namespace
