// Inputs that several tests and benchmarks run, with what each run ends
// with, and the bytes of an output file that is there before a run.
#pragma once

#include <string>
#include <vector>

namespace test_support {

// An output task file left by an earlier run: no program writes it.
inline const std::string kOldAnswer = "old answer\r\n";

// partcount: a small count, a division by zero (K = 0), and a stop 32768
// calls deep whose report shows the innermost 257.
inline const std::string kPartcountSmall = "7 3\r\n";
inline const std::string kPartcountSmallAnswer = "4\r\n";
inline const std::string kPartcountDivide = "5 0\r\n";
inline const std::string kPartcountDeep = "-1 -1\r\n";

// spreadcut: a star of five nodes, and N out of range.
inline const std::string kSpreadcutStar = "5 4\r\n1 2\r\n1 3\r\n1 4\r\n1 5\r\n";
inline const std::string kSpreadcutStarAnswer = "4\r\n";
inline const std::string kSpreadcutNOutOfRange = "301 0\r\n";

// treeorder: six nodes, and a second line whose last character is not in the
// first.
inline const std::string kTreeorderSix = "DBEAFC\r\nDEBFCA\r\n";
inline const std::string kTreeorderSixAnswer = "ABDECF\r\n";
inline const std::string kTreeorderMissing = "ABC\r\nX\r\n";

// spreadcut: `levels` levels of two front nodes, a_k with the two children
// a_k+1 and b_k+1, and b_k, cut for its three children. The front under the
// last a holds node 300, which has no head record (N is 5 * levels + 2):
// BIG reaches through nil, run-time error 216 with BIG, levels + 1 COUNTs and
// the main body active.
inline std::string spreadcut_ladder(int levels) {
  auto a = [](int k) { return 1 + k; };
  auto b = [levels](int k) { return 1 + levels + k; };
  int leaf = 2 * levels + 2;
  std::vector<std::string> edges = {"1 2", "1 " + std::to_string(b(1))};
  for (int k = 1; k <= levels; ++k) {
    if (k < levels) {
      edges.push_back(std::to_string(a(k)) + " " + std::to_string(a(k + 1)));
      edges.push_back(std::to_string(a(k)) + " " + std::to_string(b(k + 1)));
    }
    for (int i = 0; i < 3; ++i)
      edges.push_back(std::to_string(b(k)) + " " + std::to_string(leaf++));
  }
  edges.push_back(std::to_string(a(levels)) + " 300");
  edges.push_back(std::to_string(a(levels)) + " " + std::to_string(leaf));
  std::string input = std::to_string(leaf) + " " + std::to_string(edges.size()) + "\r\n";
  for (const std::string& edge : edges)
    input += edge + "\r\n";
  return input;
}

}  // namespace test_support
