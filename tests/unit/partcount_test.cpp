// partcount's F, and its iteration F_STEPPED, against the plain recursion
// F_LITERAL: the same count, or the same run-time error fired at the same
// depth.
//
// A stop ends a process, and the recursion nests up to 32768 calls, so the
// cases run in child processes, on the stack that the runtime gives a main
// body: a case that stops ends its child, and the next child goes on with
// the case after it.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

#include "child.h"
#include "count_shortcuts.h"
#include "os.h"
#include "partcount.h"
#include "stop.h"

namespace {

using namespace task;

struct Case {
  std::int32_t s, t, k;
};

// A count, or the run-time error that stopped the call and the number of
// calls active when it fired.
struct Outcome {
  std::int32_t count = 0;
  std::uint16_t number = 0;
  std::int32_t calls = 0;
  bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Outcome& o) {
  if (o.number == 0) return os << "count " << o.count;
  return os << "run-time error " << o.number << " with " << o.calls << " calls";
}

using Method = Long (*)(Integer, Integer, Integer);

// What a child works on.
Method child_method = nullptr;
const std::vector<Case>* child_cases = nullptr;
std::size_t child_first = 0;
int child_pipe = -1;

void send(const Outcome& outcome) {
  if (::write(child_pipe, &outcome, sizeof outcome) != sizeof outcome) ::_exit(1);
}

void send_stop(std::uint16_t number, int calls) {
  send({0, number, calls});
  ::_exit(0);
}

void child_body() {
  for (std::size_t i = child_first; i < child_cases->size(); ++i) {
    const Case& c = (*child_cases)[i];
    send({child_method(c.s, c.t, c.k).value()});
  }
}

// How long one child may take.
constexpr std::chrono::seconds kChildLimit{240};

std::vector<Outcome> outcomes_of(Method method, const std::vector<Case>& cases) {
  std::vector<Outcome> outcomes;
  while (outcomes.size() < cases.size()) {
    const std::size_t before = outcomes.size();
    test_support::Options options;
    // The outcomes come back through standard output, a pipe.
    options.out = test_support::Handle::pipe();
    options.body = [&] {
      child_method = method;
      child_cases = &cases;
      child_first = before;
      child_pipe = 1;
      set_stop_seam(send_stop);
      os::run_on_large_stack(child_body);
    };
    const test_support::Result result = test_support::run(options, kChildLimit);
    for (std::size_t at = 0; at + sizeof(Outcome) <= result.out.size(); at += sizeof(Outcome)) {
      Outcome outcome;
      std::memcpy(&outcome, result.out.data() + at, sizeof outcome);
      outcomes.push_back(outcome);
    }
    if (result.timed_out) {
      ADD_FAILURE() << "a child hung at case " << outcomes.size() << ": killed after "
                    << kChildLimit.count() << " s";
      return outcomes;
    }
    if (outcomes.size() == before || result.signaled || result.status != 0) {
      ADD_FAILURE() << "a child ended without an outcome at case " << before;
      return outcomes;
    }
  }
  return outcomes;
}

void expect_same(const std::vector<Case>& cases) {
  const std::vector<Outcome> literal = outcomes_of(F_LITERAL, cases);
  const std::vector<Outcome> fast = outcomes_of(F, cases);
  const std::vector<Outcome> stepped = outcomes_of(F_STEPPED, cases);
  ASSERT_EQ(literal.size(), cases.size());
  ASSERT_EQ(fast.size(), cases.size());
  ASSERT_EQ(stepped.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    EXPECT_EQ(fast[i], literal[i]) << "F(" << c.s << ", " << c.t << ", " << c.k << ")";
    EXPECT_EQ(stepped[i], literal[i]) << "F_STEPPED(" << c.s << ", " << c.t << ", " << c.k << ")";
  }
}

TEST(Partcount, AgreesWithThePlainRecursionOverAGrid) {
  std::vector<Case> cases;
  for (std::int32_t n = -8; n <= 70; ++n) {
    for (std::int32_t k = -6; k <= 40; ++k)
      cases.push_back({1, n, k});
  }
  // Again, with the counts of the first round remembered.
  for (std::int32_t n = -8; n <= 70; ++n) {
    for (std::int32_t k = 1; k <= 40; ++k)
      cases.push_back({1, n, k});
  }
  expect_same(cases);
}

TEST(Partcount, AgreesWithThePlainRecursionFromOtherLowerEnds) {
  // Lower ends below 1 take the plain passes, where range checks can fire.
  std::vector<Case> cases;
  for (std::int32_t s = -3; s <= 4; ++s) {
    for (std::int32_t t = -12; t <= 30; ++t) {
      for (std::int32_t k = 2; k <= 12; ++k)
        cases.push_back({s, t, k});
    }
  }
  // Range checks at the edges, lower ends far from 1, K below 2.
  const Case kEdges[] = {
      {-32768, 0, 2},    {-32768, -1, 3},    {0, 32767, 2},        {-1, 32767, 2},
      {-5, 32765, 2},    {-5, 32760, 3},     {-32768, 32767, 2},   {1, -32768, -1},
      {1, -32768, -2},   {1, -32767, -2},    {1, -32768, -32768},  {1, 5, 0},
      {32767, 32767, 1}, {32767, -32768, 2}, {2, 32767, 2},        {300, 32767, 109},
      {1022, 32767, 32}, {6550, 32767, 5},   {-32768, -32768, -1}, {3, 32767, -32767},
      {-3, -5, -2},      {4, -8, -1},        {-2, 7, -3},          {0, -1, -1},
      {-3, 5, 0},        {7, -3, 1},
  };
  cases.insert(cases.end(), std::begin(kEdges), std::end(kEdges));
  expect_same(cases);
}

TEST(Partcount, AgreesWithThePlainRecursionOnLargerCounts) {
  expect_same({{1, 3000, 3},
               {1, 2999, 3},
               {1, 400, 4},
               {1, 200, 5},
               {1, 150, 6},
               {1, 120, 8},
               {1, 100, 10},
               {1, 90, 30}});
}

// Beyond the plain recursion's reach, a model of where its overflow fires.
// F(1, N, K) counts the ways to split E = N - K into at most K parts; its
// pass J makes a call that splits E - K * J into at most K - 1 parts. Every
// count is at least 0, so a call's partial sums only grow: the first pass
// whose call has a count that does not fit leads the failure into that call;
// otherwise the first partial sum that does not fit fires in this call.
class Model {
 public:
  static constexpr std::int64_t kMax = INT32_MAX;

  Model() : ways_(kRows + 1, std::vector<std::int64_t>(kLast + 1, 1)) {
    // ways_[k][e]: the ways to split e into at most k parts, capped.
    for (std::int32_t k = 2; k <= kRows; ++k) {
      for (std::int32_t e = 0; e <= kLast; ++e) {
        ways_[k][e] = std::min(kCap, ways_[k - 1][e] + (e >= k ? ways_[k][e - k] : 0));
      }
    }
  }

  std::int64_t ways(std::int32_t e, std::int32_t k) const {
    if (e < 0) return 0;
    k = std::min(k, std::max(e, 1));
    // Past kRows parts every count of e > kRows exceeds kMax already.
    return k <= kRows ? ways_[k][e] : kCap;
  }

  // The outcome of F(1, n, k) for k >= 2.
  Outcome outcome(std::int32_t n, std::int32_t k) const {
    std::int32_t e = n - k;
    if (ways(e, k) <= kMax) return {static_cast<std::int32_t>(ways(e, k))};
    for (std::int32_t depth = 1;; ++depth) {
      // The call at `depth` splits e into at most k parts and does not fit.
      std::int64_t sum = 0;
      for (std::int32_t j = 0;; ++j) {
        const std::int64_t count = ways(e - k * j, k - 1);
        if (count > kMax) {
          e -= k * j;
          break;
        }
        sum += count;
        if (sum > kMax) return {0, 215, depth};
      }
      --k;
    }
  }

 private:
  static constexpr std::int32_t kLast = 32767;
  static constexpr std::int32_t kRows = 130;
  static constexpr std::int64_t kCap = std::int64_t{1} << 40;
  std::vector<std::vector<std::int64_t>> ways_;
};

TEST(Partcount, OverflowFiresInTheCallWhereThePartialSumsFirstExceed) {
  const Model model;
  std::vector<Case> cases;
  // For each K, the largest N whose count fits, and N + 1.
  for (std::int32_t k = 4; k <= 14; ++k) {
    std::int32_t e = 0;
    while (model.ways(e + 1, k) <= Model::kMax)
      ++e;
    cases.push_back({1, e + k, k});
    cases.push_back({1, e + 1 + k, k});
  }
  // Failures deep down, and counts just below the limit.
  const Case kDeep[] = {
      {1, 225, 10},      {1, 32767, 16000}, {1, 32767, 31203}, {1, 32767, 6},
      {1, 32767, 100},   {1, 1600, 6},      {1, 2000, 7},      {1, 5000, 50},
      {1, 32767, 32000}, {1, 32767, 32640}, {1, 32767, 32645}, {1, 32767, 32646},
      {1, 32767, 4},     {1, 32767, 3},     {1, 32767, 2},     {1, 224, 10},
  };
  cases.insert(cases.end(), std::begin(kDeep), std::end(kDeep));
  const std::vector<Outcome> fast = outcomes_of(F, cases);
  const std::vector<Outcome> stepped = outcomes_of(F_STEPPED, cases);
  ASSERT_EQ(fast.size(), cases.size());
  ASSERT_EQ(stepped.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    EXPECT_EQ(fast[i], model.outcome(c.t, c.k)) << "F(1, " << c.t << ", " << c.k << ")";
    EXPECT_EQ(stepped[i], fast[i]) << "F_STEPPED(1, " << c.t << ", " << c.k << ")";
  }
}

// The counts a call leaves remembered, by key: what a method's later calls
// are spared. Only time tells a forgotten count from a remembered one, so
// the table itself is compared.
std::vector<std::int32_t> remembered_after(Method method, const Case& c) {
  std::fill(std::begin(partcount_shortcuts::remembered), std::end(partcount_shortcuts::remembered),
            0u);
  method(c.s, c.t, c.k);
  std::vector<std::int32_t> slots;
  for (std::int32_t slot = 0; slot < partcount_shortcuts::kSlots; ++slot) {
    if (partcount_shortcuts::remembered[slot] != 0) slots.push_back(slot);
  }
  return slots;
}

TEST(Partcount, TheIterationRemembersWhatTheRecursionRemembers) {
  // Calls that nest down to K = 4, from K = 4 itself and from above it.
  const Case kCases[] = {{1, 60, 4}, {1, 80, 6}, {2, 90, 5}, {1, 150, 9}};
  for (const Case& c : kCases) {
    const std::vector<std::int32_t> recursion = remembered_after(F, c);
    const std::vector<std::int32_t> iteration = remembered_after(F_STEPPED, c);
    EXPECT_EQ(iteration, recursion) << "F_STEPPED(" << c.s << ", " << c.t << ", " << c.k << ")";
    // Among them, counts of K = 4, the table's first slots.
    EXPECT_TRUE(!iteration.empty() && iteration[0] < partcount_shortcuts::kLayout.first[5])
        << "F_STEPPED(" << c.s << ", " << c.t << ", " << c.k << ") remembered no count of K = 4";
  }
}

}  // namespace
